#pragma once

// An interval timer of the window, delivered on the event-loop thread. Starting it begins a fresh
// full interval measured from that moment; while it stays on it keeps one tick per interval on
// that schedule. On Linux it runs on a timerfd, whose expiry wakes the event loop within
// microseconds, where the event loop's own timers come a millisecond or more late; since every
// tick starts the next interval afresh, that slack would add up over a run. On Windows it runs on
// a high-resolution waitable timer for the same reason: the event loop's precise timers follow
// the multimedia timer's millisecond.

#include <QObject>

#ifdef Q_OS_WIN
#include <QElapsedTimer>
#endif

class QSocketNotifier;
class QTimer;
class QWinEventNotifier;

class IntervalTimer : public QObject {
    Q_OBJECT
public:
    explicit IntervalTimer(QObject* parent = nullptr);
    ~IntervalTimer() override;

    void setInterval(int ms);
    int interval() const { return intervalMs; }

    // Starts a fresh full interval, also when already running. False when the system has no
    // timer to give; the timer is then not running.
    bool start();
    void stop();
    bool isActive() const { return active; }
    // Milliseconds left of the interval under way, -1 when stopped.
    int remainingTime() const;

signals:
    void timeout();

private:
    void expired();

    int intervalMs = 1000;
    bool active = false;
#ifdef Q_OS_LINUX
    int fd = -1; // made on the first start, so that a window that never runs pays nothing
    QSocketNotifier* notifier = nullptr;
#elif defined(Q_OS_WIN)
    Qt::HANDLE handle = nullptr; // made on the first start, as on Linux
    QWinEventNotifier* notifier = nullptr;
    QElapsedTimer armed; // since the interval's schedule began
#else
    QTimer* fallback = nullptr;
#endif
};
