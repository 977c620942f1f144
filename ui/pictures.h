#pragma once

#include <QIcon>
#include <QPixmap>

// The buttons' pictures and the application icon, drawn rather than loaded so that they are
// sharp at any device pixel ratio.
namespace pictures {

enum class Glyph { Start, Next, Stop, Auto, Pause };

// The 24 x 24 picture at a device pixel ratio: a grey disc at columns 1-22 and rows 0-21 with a
// white symbol, on a transparent ground.
QPixmap glyph(Glyph which, qreal devicePixelRatio);

// Normal at ratios 1 and 2; the disabled mode shows nothing, as a disabled button shows no
// picture, only its greyed caption.
QIcon buttonIcon(Glyph which);

// The monitor with the busy spinner, square, with alpha.
QPixmap applicationPixmap(int size);
QIcon applicationIcon(); // 16, 24, 32 and 48 pixels

} // namespace pictures
