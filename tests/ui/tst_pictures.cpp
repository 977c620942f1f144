// The buttons' pictures and the application icon, pixel by pixel where the picture table gives
// pixels.

#include "pictures.h"

#include <QtTest>

using pictures::Glyph;

Q_DECLARE_METATYPE(pictures::Glyph)

namespace {

bool white(QColor c) {
    return c.alpha() == 255 && c.red() > 235 && c.green() > 235 && c.blue() > 235;
}

// The bounding box, in picture pixels, of what is drawn white (or, with light, whitish) at a
// ratio, leaving out the rim's highlights.
QRect whiteBox(const QImage& image, qreal ratio, bool light = false) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPointF fromCentre = QPointF(x + 0.5, y + 0.5) / ratio - QPointF(12, 11);
            if (std::hypot(fromCentre.x(), fromCentre.y()) > 8.5) {
                continue;
            }
            const QColor c = image.pixelColor(x, y);
            if (light ? c.value() >= 215 : white(c)) {
                box |= QRect(int(x / ratio), int(y / ratio), 1, 1);
            }
        }
    }
    return box;
}

} // namespace

class PicturesTest : public QObject {
    Q_OBJECT
private slots:
    void glyphs_data() {
        QTest::addColumn<Glyph>("glyph");
        QTest::addColumn<QRect>("symbol"); // columns and rows of the white symbol
        QTest::addColumn<QRect>("solid");  // a part that is white throughout
        QTest::addColumn<qreal>("ratio");
        for (const qreal ratio : {1.0, 2.0}) {
            const QByteArray at = ratio == 1.0 ? " at 1" : " at 2";
            QTest::newRow("Start" + at) << Glyph::Start << QRect(QPoint(9, 5), QPoint(16, 16))
                                        << QRect(QPoint(9, 8), QPoint(11, 13)) << ratio;
            QTest::newRow("Next" + at) << Glyph::Next << QRect(QPoint(9, 5), QPoint(16, 16))
                                       << QRect(QPoint(11, 7), QPoint(13, 7)) << ratio;
            QTest::newRow("Stop" + at) << Glyph::Stop << QRect(QPoint(7, 6), QPoint(16, 15))
                                       << QRect(QPoint(7, 6), QPoint(16, 15)) << ratio;
            QTest::newRow("Auto" + at) << Glyph::Auto << QRect(QPoint(10, 4), QPoint(17, 12))
                                       << QRect(QPoint(10, 4), QPoint(12, 12)) << ratio;
            QTest::newRow("Pause" + at) << Glyph::Pause << QRect(QPoint(8, 5), QPoint(15, 16))
                                        << QRect(QPoint(13, 5), QPoint(15, 16)) << ratio;
        }
    }

    void glyphs() {
        QFETCH(Glyph, glyph);
        QFETCH(QRect, symbol);
        QFETCH(QRect, solid);
        QFETCH(qreal, ratio);
        const QPixmap pixmap = pictures::glyph(glyph, ratio);
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(24, 24));
        const QImage image = pixmap.toImage();
        QCOMPARE(image.size(), QSize(24, 24) * ratio);
        QVERIFY(image.hasAlphaChannel());

        // At ratio 1 the symbol fills exactly its columns and rows; at any ratio nothing light
        // stands outside them.
        if (ratio == 1.0) {
            QCOMPARE(whiteBox(image, ratio), symbol);
        }
        QCOMPARE(whiteBox(image, ratio, true) | symbol, symbol);
        for (int y = int(solid.top() * ratio); y < int((solid.bottom() + 1) * ratio); ++y) {
            for (int x = int(solid.left() * ratio); x < int((solid.right() + 1) * ratio); ++x) {
                QVERIFY2(white(image.pixelColor(x, y)), qPrintable(QString("%1,%2").arg(x).arg(y)));
            }
        }

        // The disc covers columns 1-22 and rows 0-21; the rest is transparent.
        QRect opaque;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).alpha() > 128) {
                    opaque |= QRect(int(x / ratio), int(y / ratio), 1, 1);
                }
            }
        }
        QCOMPARE(opaque, QRect(QPoint(1, 0), QPoint(22, 21)));
        QCOMPARE(image.pixelColor(0, image.height() - 1).alpha(), 0);

        // Glossy dark grey, lighter at the top; Auto's flatter and lighter.
        const QColor top = image.pixelColor(int(12 * ratio), int(3 * ratio));
        const QColor bottom = image.pixelColor(int(12 * ratio), int(19 * ratio));
        QCOMPARE(bottom.red(), bottom.blue()); // grey
        QVERIFY(top.value() > bottom.value());
        if (glyph == Glyph::Auto) {
            QVERIFY2(bottom.value() >= 78 && top.value() - bottom.value() < 40,
                     qPrintable(QString("%1 %2").arg(top.value()).arg(bottom.value())));
        } else {
            QVERIFY2(bottom.value() < 70 && top.value() - bottom.value() > 40,
                     qPrintable(QString("%1 %2").arg(top.value()).arg(bottom.value())));
        }
    }

    void disabledShowsNoPicture() {
        const QIcon icon = pictures::buttonIcon(Glyph::Start);
        const QImage disabled = icon.pixmap(QSize(24, 24), 1.0, QIcon::Disabled).toImage();
        for (int y = 0; y < disabled.height(); ++y) {
            for (int x = 0; x < disabled.width(); ++x) {
                QCOMPARE(disabled.pixelColor(x, y).alpha(), 0);
            }
        }
        const QImage normal = icon.pixmap(QSize(24, 24), 2.0, QIcon::Normal).toImage();
        QCOMPARE(normal.size(), QSize(48, 48)); // drawn at the ratio, not scaled up
    }

    void applicationIcon() {
        const QIcon icon = pictures::applicationIcon();
        QList<QSize> sizes = icon.availableSizes();
        std::sort(sizes.begin(), sizes.end(),
                  [](QSize a, QSize b) { return a.width() < b.width(); });
        QCOMPARE(sizes, QList<QSize>({QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48)}));
        for (const QSize& size : sizes) {
            const QImage image = icon.pixmap(size).toImage();
            QVERIFY(image.hasAlphaChannel());
            QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
            QCOMPARE(image.pixelColor(size.width() - 1, 0).alpha(), 0);
            // The screen's middle is dark blue-grey or the spinner's white, and opaque.
            const QColor middle = image.pixelColor(size.width() / 4, size.height() * 2 / 5);
            QCOMPARE(middle.alpha(), 255);
            QVERIFY(middle.blue() >= middle.red());
        }
    }
};

QTEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
