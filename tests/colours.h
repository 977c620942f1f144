#pragma once

// The colours the tests hold the window to, in one place; written from what the window must show.

#include <QColor>

namespace facts {

// The colours that carry meaning, and the fixed colours of the layout's texts.
inline const QColor kYellow(255, 255, 0);
inline const QColor kWhite(255, 255, 255);
inline const QColor kLightOrange(255, 194, 128);
inline const QColor kBlack(0, 0, 0);
inline const QColor kSilver(192, 192, 192);
inline const QColor kMaroon(128, 0, 0);
inline const QColor kCream(255, 251, 240);

} // namespace facts
