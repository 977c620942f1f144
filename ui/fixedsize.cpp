#include "fixedsize.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

FixedSize::FixedSize(QWidget& window, std::function<void()> centre)
    : QObject(&window), window(window), centre(std::move(centre)), fixedSize(window.size()) {
    window.installEventFilter(this);
}

void FixedSize::setSource(std::unique_ptr<Source> given) {
    source = std::move(given);
}

void FixedSize::statesChanged(States now) {
    const bool wasHeld = heldNow;
    heldNow = now.maximised || now.fullScreen;
    if (now.maximised && !released && source->maximisedFills()) {
        release();
    }
    States leave;
    leave.maximised = now.maximised && !askedUnmaximised;
    leave.fullScreen = now.fullScreen && !askedNotFull;
    if (leave.maximised || leave.fullScreen) {
        source->leave(leave);
    }
    askedUnmaximised = now.maximised;
    askedNotFull = now.fullScreen;
    if (heldNow) {
        return;
    }
    // Normal again, which may come at the size the window already has: no resize follows to fix
    // it by. A desktop that held the window may leave it where it had it.
    if (released) {
        fix();
    }
    if (wasHeld) {
        centreLater();
    }
}

void FixedSize::maximising() {
    if (source->maximisedFills()) {
        release();
    }
}

void FixedSize::release() {
    released = true;
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void FixedSize::fix() {
    released = false;
    window.setFixedSize(fixedSize);
}

void FixedSize::centreLater() {
    // Once the system's event is handled, which brings the frame the window now has.
    QTimer::singleShot(0, this, [this] { centre(); });
}

bool FixedSize::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window || event->type() != QEvent::Resize) {
        return false;
    }
    if (released) {
        if (!heldNow && window.size() == fixedSize) {
            fix();
        }
        return false;
    }
    // Not while held: a request then moves the window as well, to where it is held, and the
    // desktop gives the size back as it lets it go.
    if (window.size() != fixedSize) {
        QTimer::singleShot(0, this, [this] {
            if (!released && !heldNow && window.size() != fixedSize) {
                window.resize(fixedSize);
                centre();
            }
        });
    }
    return false;
}
