// The window at work on a real display: the latency of each step from its command to the
// window having repainted, the cost of sitting idle and of an automatic run, and the cadence of
// the automatic run's ticks. Prints one line per measure.

#include "intervaltimer.h"
#include "random.h"
#include "tform1.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto at = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

struct Usage {
    double cpuMs;
    long wakeups; // voluntary context switches: each is a sleep the process woke from
};

Usage usage() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const double ms = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
                      (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    return Usage{ms, u.ru_nvcsw};
}

// Lets the event loop run for a while with nothing else going on.
void idleFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Records when the window's timer delivers its ticks.
struct TickClock {
    QElapsedTimer since;
    std::vector<double> ticksMs;
    void tick() { ticksMs.push_back(double(since.nsecsElapsed()) / 1e6); }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    demo::SeededRandom random(1);
    TForm1 form(TForm1::Services{random, [](QWidget*, const QString& m) {
                                     std::fprintf(stderr, "error: %s\n", qPrintable(m));
                                 }});
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    idleFor(300);
    auto* aStart = form.findChild<QAction*>("aStart");
    auto* aNext = form.findChild<QAction*>("aNext");
    auto* aAuto = form.findChild<QAction*>("aAuto");

    // Step latency: the command, then everything it posted, the repaint among it, handled.
    std::vector<double> latencies;
    const int runs = argc > 1 ? std::atoi(argv[1]) : 100;
    for (int run = 0; run < runs; ++run) {
        for (int step = 0; step < 38; ++step) {
            QElapsedTimer t;
            t.start();
            (step == 0 ? aStart : aNext)->trigger();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            latencies.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    std::printf("step %.3f %.3f %.3f %zu\n", percentile(latencies, 0.5),
                percentile(latencies, 0.99), *std::max_element(latencies.begin(), latencies.end()),
                latencies.size());

    // Idle: ten seconds with nothing to do. The loop's own end is one wake-up.
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
    Usage before = usage();
    idleFor(seconds * 1000);
    Usage after = usage();
    std::printf("idle %.1f %ld %d\n", after.cpuMs - before.cpuMs, after.wakeups - before.wakeups,
                seconds);

    // An automatic run to its end: its cost over the first ten seconds, and each tick's time.
    TickClock clock;
    // Connected after the window's own handler: each time is taken when the tick's step is done.
    QObject::connect(form.findChild<IntervalTimer*>("Timer1"), &IntervalTimer::timeout,
                     [&clock] { clock.tick(); });
    clock.since.start();
    before = usage();
    aAuto->trigger();
    idleFor(seconds * 1000 + 300);
    after = usage();
    std::printf("auto %.1f %ld %d\n", after.cpuMs - before.cpuMs, after.wakeups - before.wakeups,
                seconds);
    while (form.engine().isAuto()) {
        idleFor(200);
    }
    double worst = -1e9;
    int worstTick = 0;
    for (std::size_t n = 0; n < clock.ticksMs.size(); ++n) {
        const double late = clock.ticksMs[n] - double(n + 1) * 1000.0;
        if (late > worst) {
            worst = late;
            worstTick = int(n + 1);
        }
    }
    // Each tick starts its successor's interval afresh, so what one tick adds to the next is the
    // timer's delivery and the step itself.
    const std::size_t ticks = clock.ticksMs.size();
    const double perTick =
        ticks > 1 ? (clock.ticksMs.back() - clock.ticksMs.front() - double(ticks - 1) * 1000.0) /
                        double(ticks - 1)
                  : 0.0;
    std::printf("cadence %zu %.3f %d %.3f %.3f\n", ticks, worst, worstTick,
                clock.ticksMs.empty() ? 0.0 : clock.ticksMs.back(), perTick);
    return 0;
}
