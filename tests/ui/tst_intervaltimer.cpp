// The window's interval timer: it never ticks early, keeps ticking while on, and stopping or
// starting it afresh drops an interval that has passed but not yet been delivered.

#include "intervaltimer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <vector>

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
        QTRY_VERIFY_WITH_TIMEOUT(at.size() >= 3, 30000);
        for (std::size_t n = 0; n < at.size(); ++n) {
            QVERIFY2(at[n] >= qint64(n + 1) * 40, qPrintable(QString::number(at[n])));
        }
        timer.stop();
        QVERIFY(!timer.isActive());
        QCOMPARE(timer.remainingTime(), -1);
        const std::size_t ticks = at.size();
        // Three intervals: a timer still on would have an expiry ready whenever the loop looks.
        QTest::qWait(120);
        QCOMPARE(at.size(), ticks);
    }

    // The interval passes while the event loop is busy; what happens next decides the tick. The
    // interval is long enough that only a stale expiry, never a fresh one, can be delivered within
    // it, however slowly a busy machine goes from one statement to the next.
    void intervalPassedButNotDelivered_data() {
        QTest::addColumn<bool>("restart");
        QTest::newRow("stopped") << false;
        QTest::newRow("started afresh") << true;
    }
    void intervalPassedButNotDelivered() {
        QFETCH(bool, restart);
        constexpr int kInterval = 1000;
        IntervalTimer timer;
        timer.setInterval(kInterval);
        QElapsedTimer since;
        std::vector<qint64> at;
        connect(&timer, &IntervalTimer::timeout, [&] { at.push_back(since.elapsed()); });
        QVERIFY(timer.start());
        QThread::msleep(kInterval + kInterval / 5); // the loop is busy: the expiry waits
        since.start();
        if (restart) {
            QVERIFY(timer.start());
        } else {
            timer.stop();
        }
        QCoreApplication::processEvents();
        if (restart) {
            QTRY_VERIFY_WITH_TIMEOUT(!at.empty(), 30000);
            timer.stop();
            // The first tick is the fresh interval's, a full interval after the start; the stale
            // one would have come at once.
            QVERIFY2(at.front() >= kInterval, qPrintable(QString::number(at.front())));
        } else {
            // A stopped timer with an expiry left would deliver it at the first look.
            QTest::qWait(100);
            QCOMPARE(at.size(), std::size_t(0));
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
