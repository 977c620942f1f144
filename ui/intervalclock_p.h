#pragma once

// The system's side of IntervalTimer, one implementation per platform file.

#include <functional>
#include <memory>

class QObject;

class IntervalClock {
public:
    // A clock whose expiries call expired on the event-loop thread, through notifiers that
    // parent owns; null when the system has no timer to give.
    static std::unique_ptr<IntervalClock> make(QObject* parent, std::function<void()> expired);

    virtual ~IntervalClock() = default;
    // Arms it afresh with a period of ms (0: as short as the system keeps), forgetting an expiry
    // not yet delivered. False when the system refuses.
    virtual bool arm(int ms) = 0;
    virtual void disarm() = 0;
    // Milliseconds left of the period under way.
    virtual int remaining() const = 0;
};
