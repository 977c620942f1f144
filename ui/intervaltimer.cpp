#include "intervaltimer.h"

#include <QSocketNotifier>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#elif defined(Q_OS_WIN)
#include <QWinEventNotifier>

#include <windows.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x2 // Windows 10 1803; older headers lack it
#endif
#endif

#ifdef Q_OS_LINUX

namespace {
timespec fromMs(int ms) {
    return timespec{ms / 1000, long(ms % 1000) * 1000000L};
}
} // namespace

IntervalTimer::IntervalTimer(QObject* parent) : QObject(parent) {}

IntervalTimer::~IntervalTimer() {
    if (fd >= 0) {
        delete notifier;
        ::close(fd);
    }
}

void IntervalTimer::setInterval(int ms) {
    intervalMs = ms > 0 ? ms : 0;
    if (active) {
        start();
    }
}

bool IntervalTimer::start() {
    if (fd < 0) {
        fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0) {
            active = false;
            return false;
        }
        notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &IntervalTimer::expired);
    }
    // A zero interval would disarm the timerfd; the shortest it keeps is one nanosecond.
    const timespec every = intervalMs > 0 ? fromMs(intervalMs) : timespec{0, 1};
    const itimerspec schedule{every, every};
    // Arming it afresh also forgets an expiry not yet read.
    active = ::timerfd_settime(fd, 0, &schedule, nullptr) == 0;
    return active;
}

void IntervalTimer::stop() {
    if (fd >= 0 && active) {
        const itimerspec off{};
        ::timerfd_settime(fd, 0, &off, nullptr);
    }
    active = false;
}

int IntervalTimer::remainingTime() const {
    itimerspec left{};
    if (!active || ::timerfd_gettime(fd, &left) != 0) {
        return -1;
    }
    return int(left.it_value.tv_sec * 1000 + (left.it_value.tv_nsec + 999999) / 1000000);
}

void IntervalTimer::expired() {
    std::uint64_t expiries = 0;
    // Nothing to read when it was stopped or started afresh since it woke the loop.
    if (::read(fd, &expiries, sizeof expiries) != ssize_t(sizeof expiries) || expiries == 0) {
        return;
    }
    // Intervals that passed while the loop was busy make one tick, as with any desktop timer.
    emit timeout();
}

#elif defined(Q_OS_WIN)

IntervalTimer::IntervalTimer(QObject* parent) : QObject(parent) {}

IntervalTimer::~IntervalTimer() {
    if (handle != nullptr) {
        delete notifier;
        CancelWaitableTimer(handle);
        CloseHandle(handle);
    }
}

void IntervalTimer::setInterval(int ms) {
    intervalMs = ms > 0 ? ms : 0;
    if (active) {
        start();
    }
}

bool IntervalTimer::start() {
    if (handle == nullptr) {
        // High resolution where the system offers it (Windows 10 1803 and later); elsewhere the
        // plain timer, which follows the system's clock tick.
        handle = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                        TIMER_ALL_ACCESS);
        if (handle == nullptr) {
            handle = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        }
        if (handle == nullptr) {
            active = false;
            return false;
        }
        notifier = new QWinEventNotifier(handle, this);
        notifier->setEnabled(false);
        connect(notifier, &QWinEventNotifier::activated, this, &IntervalTimer::expired);
    }
    // Disabling the notifier drops an expiry already on its way to the loop; a wait that does
    // not block takes one that came since, which setting the timer afresh leaves signalled.
    notifier->setEnabled(false);
    WaitForSingleObject(handle, 0);
    // The due time is relative, in units of 100 ns; a period of 0 would make it fire once.
    const LONG period = intervalMs > 0 ? intervalMs : 1;
    LARGE_INTEGER due;
    due.QuadPart = -LONGLONG(period) * 10000;
    active = SetWaitableTimer(handle, &due, period, nullptr, nullptr, FALSE) != 0;
    if (active) {
        armed.start();
        notifier->setEnabled(true);
    }
    return active;
}

void IntervalTimer::stop() {
    if (handle != nullptr && active) {
        notifier->setEnabled(false);
        CancelWaitableTimer(handle);
    }
    active = false;
}

int IntervalTimer::remainingTime() const {
    if (!active) {
        return -1;
    }
    const qint64 period = qint64(intervalMs > 0 ? intervalMs : 1) * 1000000;
    const qint64 left = period - armed.nsecsElapsed() % period;
    return int((left + 999999) / 1000000);
}

void IntervalTimer::expired() {
    // Intervals that passed while the loop was busy make one tick, as with any desktop timer.
    if (active) {
        emit timeout();
    }
}

#else

IntervalTimer::IntervalTimer(QObject* parent) : QObject(parent), fallback(new QTimer(this)) {
    fallback->setTimerType(Qt::PreciseTimer);
    fallback->setInterval(intervalMs);
    connect(fallback, &QTimer::timeout, this, &IntervalTimer::expired);
}

IntervalTimer::~IntervalTimer() = default;

void IntervalTimer::setInterval(int ms) {
    intervalMs = ms > 0 ? ms : 0;
    fallback->setInterval(intervalMs);
}

bool IntervalTimer::start() {
    fallback->start();
    active = fallback->isActive();
    return active;
}

void IntervalTimer::stop() {
    fallback->stop();
    active = false;
}

int IntervalTimer::remainingTime() const {
    return active ? fallback->remainingTime() : -1;
}

void IntervalTimer::expired() {
    emit timeout();
}

#endif
