#include "pictures.h"

#include <QCoreApplication>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <map>

namespace pictures {

namespace {

constexpr int kSize = 24;

void drawDisc(QPainter& p, bool flat) {
    const QRectF disc(1, 0, 22, 22);
    QLinearGradient body(0, 0, 0, 22);
    if (flat) {
        body.setColorAt(0, QColor(105, 105, 105));
        body.setColorAt(1, QColor(82, 82, 82));
    } else {
        body.setColorAt(0, QColor(108, 108, 108));
        body.setColorAt(1, QColor(45, 45, 45));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(disc);

    // The rim: bright highlights on a thin dark outline.
    const QRectF rim = disc.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 20, 20, flat ? 120 : 200), 1.0));
    p.drawEllipse(rim);
    const QRectF inner = disc.adjusted(1.5, 1.5, -1.5, -1.5);
    const QColor light = flat ? QColor(180, 180, 180) : QColor(200, 200, 200);
    p.setPen(QPen(light, 1.0));
    p.drawArc(inner, 30 * 16, 120 * 16);
    p.setPen(QPen(flat ? QColor(170, 170, 170, 160) : QColor(150, 150, 150, 160), 1.0));
    p.drawArc(inner, 210 * 16, 120 * 16);

    if (!flat) {
        // The gloss on the upper half.
        QLinearGradient gloss(0, 1, 0, 11);
        gloss.setColorAt(0, QColor(255, 255, 255, 90));
        gloss.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(gloss);
        p.drawEllipse(QRectF(4, 1.5, 16, 10));
    }
}

// The slanted symbols at one pixel per pixel: each row's run of columns, rows 5-10 mirrored on
// 11-16, so that the symbol fills exactly its columns and rows with no half-covered pixels.
struct Run {
    int left;
    int width;
};
constexpr Run kTriangleRows[] = {{9, 1}, {9, 3}, {9, 4}, {9, 5}, {9, 7}, {9, 8}};
constexpr Run kChevronRows[] = {{9, 4}, {10, 4}, {11, 4}, {11, 4}, {12, 4}, {13, 4}};

void drawRuns(QPainter& p, const Run (&rows)[6]) {
    for (int i = 0; i < 6; ++i) {
        p.drawRect(QRect(rows[i].left, 5 + i, rows[i].width, 1));
        p.drawRect(QRect(rows[i].left, 16 - i, rows[i].width, 1));
    }
}

// The white symbol on the pixel grid: columns c1-c2 cover x from c1 to c2 + 1. At higher ratios
// the slanted edges are drawn as smooth outlines on the same corners.
void drawSymbol(QPainter& p, Glyph which, qreal ratio) {
    const bool fine = ratio >= 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.setRenderHint(QPainter::Antialiasing, fine);
    switch (which) {
    case Glyph::Start:
        if (fine) {
            p.drawPolygon(QPolygonF({QPointF(9, 5), QPointF(17, 11), QPointF(9, 17)}));
        } else {
            drawRuns(p, kTriangleRows);
        }
        break;
    case Glyph::Next:
        if (fine) {
            p.drawPolygon(QPolygonF({QPointF(9, 5), QPointF(13, 5), QPointF(17, 11),
                                     QPointF(13, 17), QPointF(9, 17), QPointF(13, 11)}));
        } else {
            drawRuns(p, kChevronRows);
        }
        break;
    case Glyph::Stop:
        p.drawRect(QRectF(7, 6, 10, 10));
        break;
    case Glyph::Auto:
        p.drawRect(QRectF(10, 4, 3, 9));  // up from the centre
        p.drawRect(QRectF(10, 10, 8, 3)); // to three o'clock
        break;
    case Glyph::Pause:
        p.drawRect(QRectF(8, 5, 3, 12));
        p.drawRect(QRectF(13, 5, 3, 12));
        break;
    }
}

} // namespace

QPixmap glyph(Glyph which, qreal devicePixelRatio) {
    const int side = qRound(kSize * devicePixelRatio);
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawDisc(p, which == Glyph::Auto);
    drawSymbol(p, which, devicePixelRatio);
    return pixmap;
}

namespace {

// Draws a button's picture when a size is first asked for, so that start-up draws only the
// ratio the screen has; the disabled mode shows nothing.
class GlyphEngine : public QIconEngine {
public:
    explicit GlyphEngine(Glyph which) : which(which) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const bool blank = mode == QIcon::Disabled;
        const quint64 key = (quint64(size.width()) << 33) | (quint64(size.height()) << 1) | blank;
        auto found = drawn.find(key);
        if (found == drawn.end()) {
            QPixmap p;
            if (blank) {
                p = QPixmap(size);
                p.fill(Qt::transparent);
            } else {
                p = glyph(which, qreal(size.width()) / kSize);
                p.setDevicePixelRatio(1.0);
            }
            found = drawn.emplace(key, p).first;
        }
        return found->second;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device()->devicePixelRatioF();
        QPixmap p = pixmap(rect.size() * ratio, mode, state);
        p.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), p);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(kSize, kSize)};
    }

    QIconEngine* clone() const override { return new GlyphEngine(which); }

private:
    Glyph which;
    std::map<quint64, QPixmap> drawn;
};

} // namespace

QIcon buttonIcon(Glyph which) {
    // One icon for each picture, which every window shares, and with it what it has drawn. They
    // go with the application, before the statics.
    static QIcon icons[5];
    static const bool released = [] {
        qAddPostRoutine([] {
            for (QIcon& i : icons) {
                i = QIcon();
            }
        });
        return true;
    }();
    Q_UNUSED(released);
    QIcon& icon = icons[static_cast<int>(which)];
    if (icon.isNull()) {
        icon = QIcon(new GlyphEngine(which));
    }
    return icon;
}

QPixmap applicationPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 48.0, size / 48.0);

    // The monitor, seen slightly from the left: its right edge a little shorter.
    QPainterPath body;
    body.moveTo(4, 5);
    body.lineTo(44, 7);
    body.lineTo(44, 35);
    body.lineTo(4, 37);
    body.closeSubpath();
    p.setPen(QPen(QColor(150, 155, 165), 1.5));
    p.setBrush(Qt::white);
    p.drawPath(body);

    QPainterPath screen;
    screen.moveTo(8, 9);
    screen.lineTo(40, 10.5);
    screen.lineTo(40, 31.5);
    screen.lineTo(8, 33);
    screen.closeSubpath();
    QLinearGradient glass(8, 9, 40, 33);
    glass.setColorAt(0, QColor(70, 90, 120));
    glass.setColorAt(1, QColor(25, 35, 55));
    p.setPen(Qt::NoPen);
    p.setBrush(glass);
    p.drawPath(screen);
    QPainterPath shine;
    shine.moveTo(8, 9);
    shine.lineTo(40, 10.5);
    shine.lineTo(40, 16);
    shine.lineTo(8, 22);
    shine.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawPath(shine);

    // The busy spinner: a ring of dots fading round.
    const QPointF centre(24, 21);
    for (int i = 0; i < 8; ++i) {
        const double angle = i * M_PI / 4;
        const QPointF dot(centre.x() + 6.5 * std::cos(angle), centre.y() + 6.5 * std::sin(angle));
        p.setBrush(QColor(255, 255, 255, 255 - i * 26));
        p.drawEllipse(dot, 1.9, 1.9);
    }

    // The foot.
    p.setPen(QPen(QColor(150, 155, 165), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(20, 37, 8, 4));
    p.drawRoundedRect(QRectF(13, 41, 22, 4), 2, 2);
    return pixmap;
}

QIcon applicationIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        icon.addPixmap(applicationPixmap(size));
    }
    return icon;
}

} // namespace pictures
