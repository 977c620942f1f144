#pragma once

// An interval timer of the window, delivered on the event-loop thread. Starting it begins a fresh
// full interval measured from that moment; while it stays on it keeps one tick per interval on
// that schedule. It runs on a timer of the system's own (intervaltimer_linux.cpp,
// intervaltimer_win.cpp) whose expiry wakes the event loop within microseconds, where the event
// loop's own timers come a millisecond or more late: since every tick starts the next interval
// afresh, that slack would add up over a run.

#include <QObject>

#include <memory>

class IntervalClock;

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
    // Made on the first start, so that a window that never runs pays nothing.
    std::unique_ptr<IntervalClock> clock;
};
