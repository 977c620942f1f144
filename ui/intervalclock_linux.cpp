#include "intervalclock_p.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

namespace {

timespec fromMs(int ms) {
    return timespec{ms / 1000, long(ms % 1000) * 1000000L};
}

// A timerfd, read when the event loop sees it readable.
class TimerFdClock : public IntervalClock {
public:
    TimerFdClock(int fd, QObject* parent, std::function<void()> expired)
        : fd(fd), notifier(new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, parent)) {
        QObject::connect(
            notifier, &QSocketNotifier::activated, parent, [this, expired = std::move(expired)] {
                std::uint64_t expiries = 0;
                // Nothing to read when it was disarmed or armed afresh since it
                // woke the loop.
                if (::read(this->fd, &expiries, sizeof expiries) == ssize_t(sizeof expiries) &&
                    expiries > 0) {
                    expired();
                }
            });
    }

    // It owns the descriptor and the notifier: a copy would close them twice.
    TimerFdClock(const TimerFdClock&) = delete;
    TimerFdClock& operator=(const TimerFdClock&) = delete;

    ~TimerFdClock() override {
        delete notifier;
        ::close(fd);
    }

    bool arm(int ms) override {
        // A zero interval would disarm the timerfd; the shortest it keeps is one nanosecond.
        const timespec every = ms > 0 ? fromMs(ms) : timespec{0, 1};
        const itimerspec schedule{every, every};
        // Arming it afresh also forgets an expiry not yet read.
        return ::timerfd_settime(fd, 0, &schedule, nullptr) == 0;
    }

    void disarm() override {
        const itimerspec off{};
        ::timerfd_settime(fd, 0, &off, nullptr);
    }

    int remaining() const override {
        itimerspec left{};
        if (::timerfd_gettime(fd, &left) != 0) {
            return -1;
        }
        return int(left.it_value.tv_sec * 1000 + (left.it_value.tv_nsec + 999999) / 1000000);
    }

private:
    int fd;
    QSocketNotifier* notifier;
};

} // namespace

std::unique_ptr<IntervalClock> IntervalClock::make(QObject* parent, std::function<void()> expired) {
    const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<TimerFdClock>(fd, parent, std::move(expired));
}
