#include "fonts_p.h"

#include <QFontDatabase>
#include <QStringList>

namespace fonts {

void makeTahomaAvailable() {
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive)) {
        return;
    }
    // Wine's fonts carry a Tahoma outside the font path. Its bold face draws with the regular
    // face's strokes, only wider spaced, so only the regular face is taken and Qt emboldens it
    // for the bold texts.
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
}

} // namespace fonts
