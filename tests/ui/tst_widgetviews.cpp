// The adapters that carry out the engine's requests on single widgets, each on its own.

#include "intervaltimer.h"
#include "widgetviews.h"

#include <QPlainTextEdit>
#include <QTest>

#include <utility>

class WidgetViewsTest : public QObject {
    Q_OBJECT
private slots:
    // Switching on a running timer keeps the interval under way.
    void switchingOnARunningTimerKeepsItsInterval() {
        IntervalTimer qtimer;
        qtimer.setInterval(1000);
        TimerView timer(&qtimer);
        timer.switchOn();
        QTest::qWait(300);
        timer.switchOn();
        QVERIFY(qtimer.isActive());
        QVERIFY2(qtimer.remainingTime() < 850, qPrintable(QString::number(qtimer.remainingTime())));
        timer.switchOff();
        QVERIFY(!qtimer.isActive() && !timer.isOn());
    }

    // The text box shows the screen's text whether it grew at its end, was cleared or changed.
    void screenBoxFollowsTheScreen() {
        QPlainTextEdit memo;
        ScreenBox view(&memo);
        const std::pair<const char*, const char*> steps[] = {
            {"    3", "    3"},
            {"    3    4", "    3    4"},
            {"    3    4\r\nСумма = 7", "    3    4\nСумма = 7"},
            {"    3    4\r\nСумма = 7\r\nend", "    3    4\nСумма = 7\nend"},
            {"", ""},
            {"Программа закончена...\r\n", "Программа закончена...\n"},
            {"other", "other"},
        };
        for (const auto& [text, shown] : steps) {
            view.showText(text);
            QCOMPARE(memo.toPlainText(), QString::fromUtf8(shown));
            QVERIFY(memo.textCursor().atEnd());
        }
    }
};

QTEST_MAIN(WidgetViewsTest)
#include "tst_widgetviews.moc"
