// Writes the buttons' pictures as the window draws them at a device pixel ratio, with their
// alpha, for the scaling test to look for in the window: start.png, next.png, stop.png,
// auto.png and pause.png. Usage: glyphs.exe RATIO FOLDER

#include "pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <utility>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool number = false;
    const qreal ratio = arguments.size() == 3 ? arguments[1].toDouble(&number) : 0;
    if (!number || ratio <= 0) {
        std::fprintf(stderr, "usage: glyphs.exe RATIO FOLDER\n");
        return 2;
    }
    const QDir folder(arguments[2]);
    using pictures::Glyph;
    for (const auto& [which, name] : {std::pair{Glyph::Start, "start"},
                                      {Glyph::Next, "next"},
                                      {Glyph::Stop, "stop"},
                                      {Glyph::Auto, "auto"},
                                      {Glyph::Pause, "pause"}}) {
        const QString file = folder.filePath(QString::fromLatin1(name) + ".png");
        if (!pictures::glyph(which, ratio).toImage().save(file)) {
            std::fprintf(stderr, "glyphs: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
