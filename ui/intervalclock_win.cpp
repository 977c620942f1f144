#include "intervalclock_p.h"

#include <QElapsedTimer>
#include <QWinEventNotifier>

#include <windows.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x2 // Windows 10 1803; older headers lack it
#endif

namespace {

// A waitable timer, high resolution where the system offers it: the event loop's precise timers
// follow the multimedia timer's millisecond.
class WaitableTimerClock : public IntervalClock {
public:
    WaitableTimerClock(HANDLE handle, QObject* parent, std::function<void()> expired)
        : handle(handle), notifier(new QWinEventNotifier(handle, parent)) {
        notifier->setEnabled(false);
        QObject::connect(notifier, &QWinEventNotifier::activated, parent, std::move(expired));
    }

    // It owns the handle and the notifier: a copy would close them twice.
    WaitableTimerClock(const WaitableTimerClock&) = delete;
    WaitableTimerClock& operator=(const WaitableTimerClock&) = delete;

    ~WaitableTimerClock() override {
        delete notifier;
        CancelWaitableTimer(handle);
        CloseHandle(handle);
    }

    bool arm(int ms) override {
        // Disabling the notifier drops an expiry already on its way to the loop; a wait that
        // does not block takes one that came since, which setting the timer afresh leaves
        // signalled.
        notifier->setEnabled(false);
        WaitForSingleObject(handle, 0);
        // The due time is relative, in units of 100 ns; a period of 0 would make it fire once.
        period = ms > 0 ? ms : 1;
        LARGE_INTEGER due;
        due.QuadPart = -LONGLONG(period) * 10000;
        if (SetWaitableTimer(handle, &due, period, nullptr, nullptr, FALSE) == 0) {
            return false;
        }
        armed.start();
        notifier->setEnabled(true);
        return true;
    }

    void disarm() override {
        notifier->setEnabled(false);
        CancelWaitableTimer(handle);
    }

    int remaining() const override {
        const qint64 length = qint64(period) * 1000000;
        const qint64 left = length - armed.nsecsElapsed() % length;
        return int((left + 999999) / 1000000);
    }

private:
    HANDLE handle;
    QWinEventNotifier* notifier;
    LONG period = 1;
    QElapsedTimer armed; // since the period's schedule began
};

} // namespace

std::unique_ptr<IntervalClock> IntervalClock::make(QObject* parent, std::function<void()> expired) {
    // High resolution where the system offers it (Windows 10 1803 and later); elsewhere the
    // plain timer, which follows the system's clock tick.
    HANDLE handle = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                           TIMER_ALL_ACCESS);
    if (handle == nullptr) {
        handle = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    if (handle == nullptr) {
        return nullptr;
    }
    return std::make_unique<WaitableTimerClock>(handle, parent, std::move(expired));
}
