// The adapters that carry out the engine's requests on single widgets, each on its own.

#include "intervaltimer.h"
#include "widgetviews.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

#include <utility>

class WidgetViewsTest : public QObject {
    Q_OBJECT
private slots:
    // The clipboard another program holds open: the copy says it cannot open it, in the system's
    // words, and the clipboard keeps what it had.
    void clipboardHeldOpenByAnotherProgram() {
#ifndef Q_OS_WIN
        QSKIP(
            "only Windows lets a program hold the clipboard; offscreen and X11 have no such lock");
#else
        SystemClipboard clipboard;
        clipboard.setText("before");
        QProcess holder;
        holder.start(QCoreApplication::applicationDirPath() + "/winprobe", {"holdclipboard", "3"});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("held"));
        QString message;
        try {
            clipboard.setText("the listing");
        } catch (const demo::ToolkitError& failure) {
            message = QString::fromUtf8(failure.what());
        }
        QVERIFY(holder.waitForFinished(10000));
        QVERIFY2(message.startsWith("Cannot open clipboard: ") &&
                     message.size() > int(qstrlen("Cannot open clipboard: ")),
                 qPrintable(message));
        qInfo("reported: %s", qPrintable(message));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
        clipboard.setText("after");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("after"));
#endif
    }

    // Switching on a running timer keeps the interval under way: what is left of it is less by
    // the time since the first switch-on. The interval is long enough never to pass in the test.
    void switchingOnARunningTimerKeepsItsInterval() {
        constexpr int kInterval = 600000;
        IntervalTimer qtimer;
        qtimer.setInterval(kInterval);
        TimerView timer(&qtimer);
        timer.switchOn();
        QElapsedTimer since;
        since.start();
        QTest::qWait(300);
        const qint64 waited = since.elapsed();
        timer.switchOn();
        QVERIFY(qtimer.isActive());
        // Rounded up to the millisecond.
        QVERIFY2(
            qtimer.remainingTime() <= kInterval - waited + 1,
            qPrintable(QString("%1 left after %2 ms").arg(qtimer.remainingTime()).arg(waited)));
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
