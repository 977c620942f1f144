#include "fonts.h"

#include "listing.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStringList>

namespace fonts {

namespace {

// Tahoma first, as the window is drawn for it; then faces of similar width.
const char* const kCandidates[] = {"Tahoma", "DejaVu Sans Condensed", "DejaVu Sans"};

#ifndef Q_OS_WIN
// Wine's fonts carry a Tahoma outside the font path; on Windows Tahoma is the system's. Wine's
// bold face draws with the regular face's strokes, only wider spaced, so only the regular face
// is taken and Qt emboldens it for the bold texts.
const char* const kWineTahoma = "/usr/share/wine/fonts/tahoma.ttf";
#endif

// A bold face must draw visibly heavier than the regular one.
constexpr double kHeavier = 1.25;

struct Caption {
    const char* text;
    int pixelSize;
    int width;
};

// The fixed captions drawn in the regular face, with the width of the label that holds them.
const Caption kRegularCaptions[] = {
    {"Массив M:", 19, 92}, {"X:", 19, 18}, {"SUM:", 19, 45}, {"Экран:", 19, 443},
    {"5", 19, 25},         {"?!", 64, 81}, {"25", 64, 81},
};

bool available(const QString& family, const QStringList& families) {
    return families.contains(family, Qt::CaseInsensitive);
}

QFont make(const QString& family, int pixelSize, bool bold, int stretch = 100) {
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    if (stretch != 100) {
        f.setStretch(stretch);
    }
    return f;
}

bool regularFits(const QString& family, int stretch = 100) {
    for (const Caption& c : kRegularCaptions) {
        const QFontMetrics metrics(make(family, c.pixelSize, false, stretch));
        if (metrics.horizontalAdvance(QString::fromUtf8(c.text)) > c.width) {
            return false;
        }
    }
    return true;
}

bool boldFits(const QString& family, int stretch = 100) {
    const QFontMetrics metrics(make(family, 24, true, stretch));
    for (int n = 1; n <= demo::kListingLines; ++n) {
        const std::string_view line = demo::listingLine(n);
        const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        if (metrics.horizontalAdvance(text) > 330) {
            return false;
        }
    }
    return true;
}

// The widest stretch, in percent, at which a face fits a role: 100 where it fits as it is, less
// for the face's own condensed variants or, where it has none, Qt's narrowed drawing of it.
int stretchToFit(const QString& family, bool (*fits)(const QString&, int)) {
    for (int stretch = 100; stretch > 50; --stretch) {
        if (fits(family, stretch)) {
            return stretch;
        }
    }
    return 50;
}

} // namespace

Choice choose(const QStringList& candidates) {
    const QStringList families = QFontDatabase::families();
    Choice chosen;
    QString first; // the first candidate there is
    for (const QString& family : candidates) {
        if (!available(family, families)) {
            continue;
        }
        if (first.isEmpty()) {
            first = family;
        }
        if (chosen.regular.isEmpty() && regularFits(family)) {
            chosen.regular = family;
        }
        // The weight check, three letters, goes before the width check, which shapes the listing.
        if (chosen.bold.isEmpty() && boldInkRatio(family, 24) >= kHeavier && boldFits(family)) {
            chosen.bold = family;
        }
    }
    // Nothing fits: the first face there is, narrowed until every caption is whole.
    if (first.isEmpty()) {
        first = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }
    if (chosen.regular.isEmpty()) {
        chosen.regular = first;
        chosen.regularStretch = stretchToFit(first, regularFits);
    }
    if (chosen.bold.isEmpty()) {
        chosen.bold = first;
        chosen.boldStretch = stretchToFit(first, boldFits);
    }
    return chosen;
}

namespace {

Choice measure() {
    QStringList families = QFontDatabase::families();
#ifndef Q_OS_WIN
    if (!available("Tahoma", families)) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(kWineTahoma));
        families = QFontDatabase::families();
    }
#endif
    QStringList candidates;
    for (const char* candidate : kCandidates) {
        candidates << QString::fromLatin1(candidate);
    }
    return choose(candidates);
}

int ink(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 4, metrics.height() + 4,
                 QImage::Format_Grayscale8);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(2, 2 + metrics.ascent(), text);
    }
    long total = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            total += row[x];
        }
    }
    return static_cast<int>(total / 255);
}

} // namespace

double boldInkRatio(const QString& family, int pixelSize) {
    const QString sample = QStringLiteral("Mmx");
    const int regular = ink(make(family, pixelSize, false), sample);
    return regular == 0 ? 0.0 : double(ink(make(family, pixelSize, true), sample)) / regular;
}

const Choice& choice() {
    static const Choice chosen = measure();
    return chosen;
}

QFont font(int pixelSize, bool bold) {
    const Choice& c = choice();
    return bold ? make(c.bold, pixelSize, true, c.boldStretch)
                : make(c.regular, pixelSize, false, c.regularStretch);
}

} // namespace fonts
