#include "fonts.h"

#include "fonts_p.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <optional>

namespace fonts {

namespace {

// Tahoma first, as the window is drawn for it; then faces of similar width.
const char* const kCandidates[] = {"Tahoma", "DejaVu Sans Condensed", "DejaVu Sans"};

// A bold face must draw visibly heavier than the regular one.
constexpr double kHeavier = 1.25;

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

// Every caption of the role (bold or regular) fits its width in the face at that stretch.
bool fits(const QString& family, bool bold, const QList<Caption>& captions, int stretch = 100) {
    for (const Caption& c : captions) {
        if (c.bold != bold) {
            continue;
        }
        const QFontMetrics metrics(make(family, c.pixelSize, bold, stretch));
        if (metrics.horizontalAdvance(c.text) > c.width) {
            return false;
        }
    }
    return true;
}

// The widest stretch, in percent, at which a face fits a role: 100 where it fits as it is, less
// for the face's own condensed variants or, where it has none, Qt's narrowed drawing of it.
int stretchToFit(const QString& family, bool bold, const QList<Caption>& captions) {
    for (int stretch = 100; stretch > 50; --stretch) {
        if (fits(family, bold, captions, stretch)) {
            return stretch;
        }
    }
    return 50;
}

} // namespace

Choice choose(const QStringList& candidates, const QList<Caption>& captions) {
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
        if (chosen.regular.isEmpty() && fits(family, false, captions)) {
            chosen.regular = family;
        }
        // The weight check, three letters, goes before the width check, which shapes the listing.
        if (chosen.bold.isEmpty() && boldInkRatio(family, 24) >= kHeavier &&
            fits(family, true, captions)) {
            chosen.bold = family;
        }
    }
    // Nothing fits: the first face there is, narrowed until every caption is whole.
    if (first.isEmpty()) {
        first = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }
    if (chosen.regular.isEmpty()) {
        chosen.regular = first;
        chosen.regularStretch = stretchToFit(first, false, captions);
    }
    if (chosen.bold.isEmpty()) {
        chosen.bold = first;
        chosen.boldStretch = stretchToFit(first, true, captions);
    }
    return chosen;
}

namespace {

Choice measure(const QList<Caption>& captions) {
    makeTahomaAvailable();
    QStringList candidates;
    for (const char* candidate : kCandidates) {
        candidates << QString::fromLatin1(candidate);
    }
    return choose(candidates, captions);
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

const Choice& choice(const QList<Caption>& captions) {
    static std::optional<Choice> chosen;
    if (!chosen) {
        chosen = measure(captions);
    }
    return *chosen;
}

QFont font(int pixelSize, bool bold) {
    // A named list, not a temporary: GCC 14 takes a reference returned by a call with a temporary
    // argument for one into that argument (-Wdangling-reference), though it is into the cache.
    const QList<Caption> noCaptions;
    const Choice& c = choice(noCaptions);
    return bold ? make(c.bold, pixelSize, true, c.boldStretch)
                : make(c.regular, pixelSize, false, c.regularStretch);
}

} // namespace fonts
