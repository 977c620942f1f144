#include "intervaltimer.h"

#include "intervalclock_p.h"

IntervalTimer::IntervalTimer(QObject* parent) : QObject(parent) {}

IntervalTimer::~IntervalTimer() = default;

void IntervalTimer::setInterval(int ms) {
    intervalMs = ms > 0 ? ms : 0;
    if (active) {
        start();
    }
}

bool IntervalTimer::start() {
    if (!clock) {
        clock = IntervalClock::make(this, [this] { expired(); });
    }
    active = clock && clock->arm(intervalMs);
    return active;
}

void IntervalTimer::stop() {
    if (clock && active) {
        clock->disarm();
    }
    active = false;
}

int IntervalTimer::remainingTime() const {
    return active ? clock->remaining() : -1;
}

void IntervalTimer::expired() {
    // Intervals that passed while the loop was busy make one tick, as with any desktop timer.
    if (active) {
        emit timeout();
    }
}
