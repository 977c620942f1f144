// The window's layout: every element's parent, geometry, font, colours and enabled state as the
// layout tables give them.

#include "colours.h"
#include "facts.h"
#include "fonts.h"
#include "formrig.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QToolTip>

namespace {

using facts::kBlack;
using facts::kCream;
using facts::kMaroon;
using facts::kSilver;
using facts::kWhite;

// Expected background of a value box that carries no mark. It is read from the tooltip palette at
// run time, inactive group, so the expectation follows the platform's style instead of a fixed
// colour.
QColor idle() {
    return QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase);
}

// Yields an empty string for a widget without a parent, so a wrong hierarchy shows up as a failed
// comparison and not as a null dereference.
QString parentName(const QWidget* w) {
    return w->parentWidget() == nullptr ? QString() : w->parentWidget()->objectName();
}

} // namespace

// QTest pairs a slot with the _data slot of the same name and runs it once per row. Tests that
// look at the window build a fresh FormRig, so they see the state before any command and leave
// nothing behind for the next row.
class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void window() {
        FormRig r;
        QCOMPARE(r.form->windowTitle(),
                 QString("Ввод и вывод одномерного массива, сумма элементов массива"));
        // Minimum and maximum equal to the size itself mean that the user cannot resize the
        // window, which the fixed coordinates in geometry_data() rely on.
        QCOMPARE(r.form->size(), facts::kClientSize);
        QCOMPARE(r.form->minimumSize(), facts::kClientSize);
        QCOMPARE(r.form->maximumSize(), facts::kClientSize);
        const Qt::WindowFlags flags = r.form->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(r.form->isWindow());
        // pixelSize() returns -1 for a font set in points, so this also requires a size given in
        // pixels, which does not vary with the screen's DPI.
        QCOMPARE(r.form->font().pixelSize(), 11);
        QVERIFY(!r.form->font().bold());
    }

    // Rectangles are x, y, width and height in the parent's coordinates, so a row means something
    // only together with its parent column.
    void geometry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("rect");

        // The three outer panels meet without gaps: Panel1 ends at x = 360 where Panel2 begins,
        // and both end at y = 509 where Panel6 begins. Changing one rectangle means changing its
        // neighbours too.
        QTest::newRow("Panel1") << "Panel1"
                                << "TForm1" << QRect(0, 0, 360, 509);
        QTest::newRow("Panel2") << "Panel2"
                                << "TForm1" << QRect(360, 0, 451, 509);
        QTest::newRow("Panel6") << "Panel6"
                                << "TForm1" << QRect(0, 509, facts::kClientSize.width(), 53);
        QTest::newRow("Panel3") << "Panel3"
                                << "Panel2" << QRect(6, 11, 439, 143);
        QTest::newRow("Panel4") << "Panel4"
                                << "Panel2" << QRect(6, 157, 89, 117);
        QTest::newRow("Panel7") << "Panel7"
                                << "Panel2" << QRect(97, 157, 89, 117);
        QTest::newRow("Panel5") << "Panel5"
                                << "Panel2" << QRect(1, 280, 449, 228);

        const int tops[] = {-3,  28,  60,  92,  124, 156, 187, 219,
                            251, 283, 315, 346, 378, 410, 442, 474};
        for (int n = 1; n <= 16; ++n) {
            const QString name = QString("code%1").arg(n);
            QTest::newRow(qPrintable(name)) << name << "Panel1" << QRect(16, tops[n - 1], 330, 33);
        }
        // Boxes are 81 wide, so these lefts leave gaps of 5 or 6 pixels: the first ends at 6 + 81
        // = 87 and the second starts at 92.
        const int cellLefts[] = {6, 92, 179, 265, 352};
        // The index captions have their own table because they do not keep a constant offset from
        // the boxes: 32 - 6 = 26 for the first, but 376 - 352 = 24 for the last.
        const int indexLefts[] = {32, 120, 208, 296, 376};
        for (int i = 1; i <= 5; ++i) {
            const QString cell = QString("m%1").arg(i);
            QTest::newRow(qPrintable(cell))
                << cell << "Panel3" << QRect(cellLefts[i - 1], 30, 81, 81);
            const QString index = QString("Label%1").arg(i);
            QTest::newRow(qPrintable(index))
                << index << "Panel3" << QRect(indexLefts[i - 1], 117, 25, 23);
        }
        QTest::newRow("xx") << "xx"
                            << "Panel4" << QRect(4, 31, 81, 81);
        // The same rectangle as xx, but inside another panel; only the parent column tells the two
        // positions apart.
        QTest::newRow("lSum") << "lSum"
                              << "Panel7" << QRect(4, 31, 81, 81);
        QTest::newRow("Label6") << "Label6"
                                << "Panel3" << QRect(6, 1, 92, 23);
        QTest::newRow("Label7") << "Label7"
                                << "Panel4" << QRect(12, 2, 18, 23);
        QTest::newRow("Label10") << "Label10"
                                 << "Panel7" << QRect(12, 2, 45, 23);
        QTest::newRow("Label8") << "Label8"
                                << "Panel5" << QRect(4, 2, 443, 23);
        QTest::newRow("Memo1") << "Memo1"
                               << "Panel5" << QRect(1, 26, 447, 201);
        // The buttons form two groups that touch inside: the first three run from 16 to 172 + 75 =
        // 247, then 18 pixels stay free before the automatic pair at 265.
        QTest::newRow("bbStart") << "bbStart"
                                 << "Panel6" << QRect(16, 6, 81, 43);
        QTest::newRow("bbNext") << "bbNext"
                                << "Panel6" << QRect(97, 6, 75, 43);
        QTest::newRow("bbStop") << "bbStop"
                                << "Panel6" << QRect(172, 6, 75, 43);
        QTest::newRow("bbAuto") << "bbAuto"
                                << "Panel6" << QRect(265, 6, 81, 43);
        QTest::newRow("bbPauseAuto") << "bbPauseAuto"
                                     << "Panel6" << QRect(346, 6, 81, 43);
    }

    void geometry() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, rect);
        FormRig r;
        const QWidget* w = r.get(qPrintable(name));
        // The parent is compared first, since a rectangle measured in the wrong parent's
        // coordinates would give a misleading mismatch.
        QCOMPARE(parentName(w), parent);
        QCOMPARE(w->geometry(), rect);
    }

    void panels() {
        FormRig r;
        for (const char* name :
             {"Panel1", "Panel2", "Panel3", "Panel4", "Panel5", "Panel6", "Panel7"}) {
            const auto* panel = r.get<QFrame>(name);
            QCOMPARE(panel->frameShape(), QFrame::Panel);
            QCOMPARE(panel->frameShadow(), QFrame::Raised);
            QCOMPARE(panel->lineWidth(), 1);
            QCOMPARE(panel->focusPolicy(), Qt::NoFocus);
        }
        auto* listing = r.get("Panel1");
        // A plain child widget does not paint its palette's Window colour unless it fills its
        // background, so the palette check below is not enough alone.
        QVERIFY(listing->autoFillBackground());
        QCOMPARE(listing->palette().color(QPalette::Window), kWhite);
        // Rendered white, not merely asked to be.
        const QImage shot = listing->grab().toImage();
        // Both points lie beside the line labels, which cover x = 16 to 345 of the panel's 360,
        // and inside its one-pixel frame. They therefore sample the panel's own fill and not a
        // label's.
        QCOMPARE(shot.pixelColor(5, 300), kWhite);
        QCOMPARE(shot.pixelColor(355, 300), kWhite);
    }

    // A later label paints over an earlier one where they overlap.
    void listingCreationOrder() {
        FormRig r;
        QStringList order;
        for (QObject* child : r.get("Panel1")->children()) {
            if (child->objectName().startsWith("code")) {
                order << child->objectName();
            }
        }
        QCOMPARE(order, QStringList({"code3", "code1", "code2", "code4", "code5", "code6", "code7",
                                     "code8", "code9", "code10", "code11", "code12", "code13",
                                     "code14", "code16", "code15"}));
    }

    void labels_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<bool>("opaque");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("enabled");

        const int leftTop = Qt::AlignLeft | Qt::AlignTop;
        const int centreTop = Qt::AlignHCenter | Qt::AlignTop;
        // Indexed from 0 while the label names count from 1, so code16 takes entry 15 and the list
        // must hold at least 16 entries.
        const QStringList listing = facts::listingLines();
        for (int n = 1; n <= 16; ++n) {
            const QString name = QString("code%1").arg(n);
            QTest::newRow(qPrintable(name))
                << name << listing[n - 1] << 24 << true << kBlack << true << leftTop << true;
        }
        for (const char* box : {"m1", "m2", "m3", "m4", "m5", "xx", "lSum"}) {
            QTest::newRow(box) << box << "?!" << 64 << false << kMaroon << true << centreTop
                               << true;
        }
        // The index digits are enabled, unlike the four captions that follow. That decides which
        // palette group labels() reads their silver from.
        for (int i = 1; i <= 5; ++i) {
            const QString name = QString("Label%1").arg(i);
            QTest::newRow(qPrintable(name)) << name << QString::number(i) << 19 << false << kSilver
                                            << false << int(Qt::AlignCenter) << true;
        }
        QTest::newRow("Label6") << "Label6"
                                << "Массив M:" << 19 << false << kSilver << false << leftTop
                                << false;
        QTest::newRow("Label7") << "Label7"
                                << "X:" << 19 << false << kSilver << false << leftTop << false;
        QTest::newRow("Label10") << "Label10"
                                 << "SUM:" << 19 << false << kSilver << false << leftTop << false;
        QTest::newRow("Label8") << "Label8"
                                << "Экран:" << 19 << false << kSilver << false << leftTop << false;
    }

    void labels() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFETCH(QColor, text);
        QFETCH(bool, opaque);
        QFETCH(int, alignment);
        QFETCH(bool, enabled);
        FormRig r;
        const QLabel* l = r.label(qPrintable(name));
        QCOMPARE(l->text(), caption);
        QCOMPARE(l->font().pixelSize(), pixelSize);
        QCOMPARE(l->font().bold(), bold);
        QCOMPARE(l->isEnabled(), enabled);
        // Disabled captions keep their silver.
        QCOMPARE(l->palette().color(enabled ? QPalette::Active : QPalette::Disabled,
                                    QPalette::WindowText),
                 text);
        // And drawn in it: the cores of the glyphs have the colour itself.
        const QImage drawn =
            r.form->grab(QRect(l->mapTo(r.form.get(), QPoint(0, 0)), l->size())).toImage();
        // The picture is cut from the whole form, so it includes the label's surroundings as the
        // window composes them. Smoothed glyph edges blend into the background and do not match
        // exactly, hence the demand for at least one exact pixel and not for a particular number.
        int inTextColour = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                inTextColour += drawn.pixelColor(x, y) == text ? 1 : 0;
            }
        }
        QVERIFY2(inTextColour > 0, qPrintable(name + " shows no pixel in its text colour"));
        // Lines and boxes must fill their own background, because their colour marks the state of
        // a run; the silver captions let the panel show through.
        QCOMPARE(l->autoFillBackground(), opaque);
        QCOMPARE(int(l->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)),
                 alignment);
        QCOMPARE(l->focusPolicy(), Qt::NoFocus);
        // Every caption fits its label unclipped.
        QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(),
                 qPrintable(QString("%1 needs %2 px of %3 in %4")
                                .arg(name)
                                .arg(l->fontMetrics().horizontalAdvance(l->text()))
                                .arg(l->width())
                                .arg(l->font().family())));
        // Height is held less strictly than width, because a font's line height includes room
        // above and below the glyphs. A 33-pixel listing line accepts a font height of up to 45.
        QVERIFY(l->fontMetrics().height() <= l->height() + 12);
    }

    // Lines start in the same white as their panel and boxes in the tooltip colour, so no element
    // looks marked before a run.
    void startingColours() {
        FormRig r;
        for (int n = 1; n <= 16; ++n) {
            QCOMPARE(r.background(qPrintable(QString("code%1").arg(n))), kWhite);
        }
        for (const char* box : {"m1", "m2", "m3", "m4", "m5", "xx", "lSum"}) {
            QCOMPARE(r.background(box), idle());
            QVERIFY(r.label(box)->autoFillBackground());
        }
    }

    void screen() {
        FormRig r;
        const QPlainTextEdit* memo = r.memo();
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->toPlainText(), QString());
        // A scroll bar that is always there keeps the text width constant, so lines do not wrap
        // anew when the output outgrows the screen.
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(memo->palette().color(QPalette::Base), kCream);
        // The memo is still empty and the point lies well inside its 447 by 201 pixels, away from
        // frame and scroll bar, so the pixel can only be the base colour.
        QCOMPARE(r.form->grab().toImage().pixelColor(memo->mapTo(r.form.get(), QPoint(200, 150))),
                 kCream);
        QCOMPARE(memo->font().pixelSize(), 27);
        QVERIFY(memo->font().bold());
        QCOMPARE(memo->frameShadow(), QFrame::Sunken);
    }

    // The enabled column is the idle pattern of modes::shownBy(): only Start and Auto can be
    // pressed.
    void buttons_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("bbStart") << "bbStart"
                                 << "Start" << true;
        QTest::newRow("bbNext") << "bbNext"
                                << "Next" << false;
        QTest::newRow("bbStop") << "bbStop"
                                << "Stop" << false;
        QTest::newRow("bbAuto") << "bbAuto"
                                << "Auto" << true;
        QTest::newRow("bbPauseAuto") << "bbPauseAuto"
                                     << "Pause" << false;
    }

    void buttons() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        FormRig r;
        const QPushButton* b = r.button(qPrintable(name));
        // text() would include a mnemonic ampersand, so this also requires a caption without one.
        QCOMPARE(b->text(), caption);
        QCOMPARE(b->isEnabled(), enabled);
        QCOMPARE(b->iconSize(), QSize(24, 24));
        // iconSize() is only the space reserved for a picture and says nothing of whether one was
        // loaded, so the icon is checked separately.
        QVERIFY(!b->icon().isNull());
        QCOMPARE(b->font().pixelSize(), 11);
        // Tests the Tab bit alone, so a policy that also accepts clicks passes. The policy does
        // not depend on the enabled state, so it holds for the disabled buttons as well.
        QVERIFY(b->focusPolicy() & Qt::TabFocus);
    }

    // Where no installed face fits, the first there is gets narrowed until every caption is whole:
    // DejaVu Sans, the face of a stock desktop, is too wide for both roles.
    void tooWideAFaceIsNarrowedNotClipped() {
        if (!QFontDatabase::families().contains("DejaVu Sans")) {
            QSKIP("DejaVu Sans is not installed");
        }
        // The limits are the label widths of geometry_data(): 92 for Label6, 45 for Label10 and
        // 330 for a listing line. If those change, the numbers here and in the checks below must
        // change with them.
        const QList<fonts::Caption> captions = {
            {"Массив M:", 19, false, 92},
            {"SUM:", 19, false, 45},
            {"  writeln('Сумма = ', sum);", 24, true, 330},
            {"  m: array[1..5] of integer;", 24, true, 330},
        };
        // With a single candidate there is nothing to fall back on, so both roles must get this
        // face and fitting can come only from the stretch.
        const fonts::Choice c = fonts::choose({"DejaVu Sans"}, captions);
        QCOMPARE(c.regular, QStringLiteral("DejaVu Sans"));
        QCOMPARE(c.bold, QStringLiteral("DejaVu Sans"));
        // Stretch is a percentage with 100 as the natural width; below 100 in both roles shows
        // that regular and bold were each narrowed.
        QVERIFY2(c.regularStretch < 100 && c.boldStretch < 100,
                 qPrintable(QString("%1 %2").arg(c.regularStretch).arg(c.boldStretch)));
        // Measures with a font built here from the chosen values, so the result is checked
        // independently of the measuring inside choose().
        const auto width = [](const QString& family, int pixelSize, bool bold, int stretch,
                              const QString& text) {
            QFont f(family);
            f.setPixelSize(pixelSize);
            f.setBold(bold);
            f.setStretch(stretch);
            return QFontMetrics(f).horizontalAdvance(text);
        };
        QVERIFY(width(c.regular, 19, false, c.regularStretch, "Массив M:") <= 92);
        QVERIFY(width(c.regular, 19, false, c.regularStretch, "SUM:") <= 45);
        // One stretch serves both bold captions, so the one that needs more narrowing decides it.
        // That is why the final check asks for only one of them to overflow at one percent more.
        QVERIFY(width(c.bold, 24, true, c.boldStretch, "  writeln('Сумма = ', sum);") <= 330);
        QVERIFY(width(c.bold, 24, true, c.boldStretch, "  m: array[1..5] of integer;") <= 330);
        // Narrowed no more than needed.
        QVERIFY(width(c.bold, 24, true, c.boldStretch + 1, "  writeln('Сумма = ', sum);") > 330 ||
                width(c.bold, 24, true, c.boldStretch + 1, "  m: array[1..5] of integer;") > 330);
    }

    // Bold texts draw visibly heavier than the same text in the face's regular weight.
    void boldLooksBold_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("listing line") << "code14";
        QTest::newRow("screen") << "Memo1";
    }

    void boldLooksBold() {
        QFETCH(QString, name);
        FormRig r;
        QFont bold = r.get(qPrintable(name))->font();
        QVERIFY(bold.bold());
        // A copy that differs only in weight: family, size and stretch stay the same, so the ratio
        // below measures boldness alone.
        QFont regular = bold;
        regular.setBold(false);
        // Draws a fixed text off screen and sums its darkness: a white pixel adds 0, a black one
        // 255, one of grey 55 adds 200. The sample mixes Latin and Cyrillic, as the window does.
        const auto ink = [](const QFont& font) {
            QLabel probe(QStringLiteral("sum := sum + m[x]; Сумма"));
            probe.setFont(font);
            // Sizes the probe to its text in the given font; otherwise the wider bold text could
            // be cut off and lose ink.
            probe.adjustSize();
            const QImage image = probe.grab().toImage().convertToFormat(QImage::Format_Grayscale8);
            qint64 total = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    total += 255 - image.pixelColor(x, y).value();
                }
            }
            // Returned as a double so that the ratio keeps its fraction; whole-number division
            // would turn 1.4 into 1.
            return double(total);
        };
        const double ratio = ink(bold) / ink(regular);
        QVERIFY2(ratio > 1.3,
                 qPrintable(QString("%1 bold ink ratio %2").arg(bold.family()).arg(ratio)));
#ifndef Q_OS_WIN
        // Wine's Tahoma, emboldened, serves the bold texts too where it is installed.
        if (QFile::exists("/usr/share/wine/fonts/tahoma.ttf")) {
            // QFontInfo names the face actually used for drawing, whereas QFont::family() would
            // only repeat the one asked for.
            QCOMPARE(QFontInfo(bold).family(), QStringLiteral("Tahoma"));
        }
#endif
    }
};

// Creates the QApplication that widgets and fonts need before any test runs, then runs the slots
// of the class.
QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
