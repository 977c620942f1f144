// The window's interval timer alone, used as the run control uses it: each tick switches it off
// and on again, which starts a fresh full interval. Prints
// "timer <ticks> <interval ms> <median late ms> <worst late ms> <late at the last tick ms>", where
// a tick's lateness is measured from the switch-on that began its interval.
// Usage: bench_timer [TICKS] [INTERVAL_MS]

#include "intervaltimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 10;
    const int interval = argc > 2 ? std::atoi(argv[2]) : 1000;

    IntervalTimer timer;
    timer.setInterval(interval);
    QElapsedTimer clock;
    qint64 armedAt = 0;
    std::vector<double> late;
    QObject::connect(&timer, &IntervalTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        late.push_back(double(now - armedAt) / 1e6 - interval);
        timer.stop();
        if (int(late.size()) == ticks) {
            QCoreApplication::quit();
            return;
        }
        armedAt = clock.nsecsElapsed();
        timer.start();
    });
    clock.start();
    armedAt = clock.nsecsElapsed();
    if (!timer.start()) {
        std::fprintf(stderr, "bench_timer: the timer does not start\n");
        return 1;
    }
    QCoreApplication::exec();

    std::vector<double> sorted = late;
    std::sort(sorted.begin(), sorted.end());
    std::printf("timer %d %d %.3f %.3f %.3f\n", ticks, interval, sorted[sorted.size() / 2],
                sorted.back(), late.back());
    return 0;
}
