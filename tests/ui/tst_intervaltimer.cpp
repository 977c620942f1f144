// The window's interval timer: it never ticks early, keeps ticking while on, and stopping or
// starting it afresh drops an interval that has passed but not yet been delivered.

#include "intervaltimer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

class TestIntervalTimer : public QObject {
    Q_OBJECT
private slots:
    void ticksOncePerIntervalWhileOn() {
        IntervalTimer timer;
        timer.setInterval(40);
        QCOMPARE(timer.interval(), 40);
        QCOMPARE(timer.remainingTime(), -1);
        QElapsedTimer since;
        std::vector<qint64> at;
        connect(&timer, &IntervalTimer::timeout, [&] { at.push_back(since.elapsed()); });
        since.start();
        QVERIFY(timer.start());
        QVERIFY(timer.isActive());
        QVERIFY(timer.remainingTime() >= 0 && timer.remainingTime() <= 40);
        QTRY_VERIFY_WITH_TIMEOUT(at.size() >= 3, 5000);
        for (std::size_t n = 0; n < at.size(); ++n) {
            QVERIFY2(at[n] >= qint64(n + 1) * 40, qPrintable(QString::number(at[n])));
        }
        timer.stop();
        QVERIFY(!timer.isActive());
        QCOMPARE(timer.remainingTime(), -1);
        const std::size_t ticks = at.size();
        QTest::qWait(120);
        QCOMPARE(at.size(), ticks);
    }

    // The interval passes while the event loop is busy; what happens next decides the tick.
    void intervalPassedButNotDelivered_data() {
        QTest::addColumn<bool>("restart");
        QTest::newRow("stopped") << false;
        QTest::newRow("started afresh") << true;
    }
    void intervalPassedButNotDelivered() {
        QFETCH(bool, restart);
        IntervalTimer timer;
        timer.setInterval(30);
        QSignalSpy ticks(&timer, &IntervalTimer::timeout);
        QVERIFY(timer.start());
        QThread::msleep(60); // the loop is busy: the expiry waits
        QElapsedTimer since;
        since.start();
        if (restart) {
            QVERIFY(timer.start());
        } else {
            timer.stop();
        }
        QCoreApplication::processEvents();
        QCOMPARE(ticks.count(), 0);
        if (restart) {
            QVERIFY(ticks.wait(5000));
            QVERIFY2(since.elapsed() >= 30, qPrintable(QString::number(since.elapsed())));
            timer.stop();
        } else {
            QTest::qWait(100);
            QCOMPARE(ticks.count(), 0);
        }
    }

#ifdef Q_OS_LINUX
    // With no file descriptor left the system has no timer to give.
    void failsToStartWithoutSystemResources() {
        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_NOFILE, &saved) == 0);
        const int lowestFree = dup(0);
        QVERIFY(lowestFree >= 0);
        close(lowestFree);
        rlimit tight = saved;
        tight.rlim_cur = rlim_t(lowestFree);
        QVERIFY(setrlimit(RLIMIT_NOFILE, &tight) == 0);
        IntervalTimer timer;
        const bool started = timer.start();
        setrlimit(RLIMIT_NOFILE, &saved);
        QVERIFY(!started);
        QVERIFY(!timer.isActive());
        QCOMPARE(timer.remainingTime(), -1);
        // Once there is room again it starts.
        QVERIFY(timer.start());
        QVERIFY(timer.isActive());
    }
#endif
};

QTEST_GUILESS_MAIN(TestIntervalTimer)
#include "tst_intervaltimer.moc"
