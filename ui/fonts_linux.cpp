#include "fonts_p.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QStringList>

namespace fonts {

void makeTahomaAvailable() {
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive)) {
        return;
    }
    // The portable folder carries the face beside its bin folder, for systems with no Wine fonts.
    const QString own = QCoreApplication::applicationDirPath() +
                        QStringLiteral("/../share/arraydemo/fonts/tahoma.ttf");
    // Wine's fonts carry a Tahoma outside the font path. Its bold face draws with the regular
    // face's strokes, only wider spaced, so only the regular face is taken and Qt emboldens it
    // for the bold texts.
    QFontDatabase::addApplicationFont(
        QFile::exists(own) ? own : QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
}

} // namespace fonts
