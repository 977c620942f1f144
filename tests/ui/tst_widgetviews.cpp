// The adapters that carry out the engine's requests on single widgets, each on its own.

#include "intervaltimer.h"
#include "widgetviews.h"

#include <QClipboard>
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
