#pragma once

// What the tests hold the program to, in one place: written from what the program must show,
// never read from its code (colours.h holds the colours). The listing is tests/listing.txt, which
// every test binary carries as the resource :/golden/listing.txt and the shell tests read as it
// stands.

#include <QFile>
#include <QSize>
#include <QString>
#include <QStringList>

namespace facts {

// The window's client area at 96 dpi.
inline const QSize kClientSize(811, 562);

// The listing as the clipboard receives it: sixteen lines, each ended by CR LF.
inline QByteArray listingText() {
    QFile file(QStringLiteral(":/golden/listing.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("the test carries no :/golden/listing.txt");
    }
    return file.readAll();
}

// Its lines, without their line ends, line n at index n - 1.
inline QStringList listingLines() {
    QStringList lines = QString::fromUtf8(listingText()).split(QStringLiteral("\r\n"));
    lines.removeLast(); // after the last line end
    return lines;
}

// What a screen reader hears of a whole run, command by command (tests/narration.txt): the
// manual run's sentences or the automatic run's, "-" for a tick that says nothing.
inline QStringList narration(const QString& run) {
    QFile file(QStringLiteral(":/golden/narration.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("the test carries no :/golden/narration.txt");
    }
    QStringList found;
    QString section;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#')) || line.isEmpty()) {
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            section = line.mid(1, line.size() - 2);
        } else if (section == run) {
            found << line;
        }
    }
    return found;
}

} // namespace facts
