#pragma once

// A window of fixed size stays at it, whatever a desktop's keys, menus or scripts ask. Some
// desktops maximise a window or make it fullscreen whatever its size hints say (fluxbox's Alt+F10
// and Alt+F11, sway's fullscreen, KWin's window menu), and some grant another program's request to
// resize it (Weston 14's X window manager). The rules, in one place:
// - fullscreen: the window asks at once to leave it;
// - maximised: it asks at once to be let go; where the desktop insists that a maximised window
//   takes the whole desktop (on Wayland a smaller one is a protocol error that ends the program)
//   it lets go of its fixed size until the desktop has it in the normal state again;
// - normal again: it fixes its size again, whether or not the size changed, and is centred;
// - resized while not held: it asks for its own size back, and is centred.
// A small source per platform tells the rules the states the desktop holds the window in and
// carries the window's requests back: on X11 the window's _NET_WM_STATE, on Wayland the
// toplevel's states (fixedsize_linux.cpp). Only there can a desktop hold the window: Windows keeps
// a window at its fixed size itself, and the window has no maximise box there.

#include <QObject>
#include <QSize>

#include <functional>
#include <memory>

class QWidget;

class FixedSize : public QObject {
public:
    // The states a desktop holds the window in.
    struct States {
        bool maximised = false; // on either axis
        bool fullScreen = false;
    };

    // A platform's side of the rules.
    class Source {
    public:
        virtual ~Source() = default;
        // Asks the desktop to take the window out of the given states.
        virtual void leave(States states) = 0;
        // Whether the desktop makes a maximised window take its whole size.
        virtual bool maximisedFills() const = 0;
    };

    // The rules on a window whose size is fixed by now, where a desktop can hold it; none
    // elsewhere. centre places the window once the desktop has let it go or its size is back.
    static FixedSize* installOn(QWidget& window, std::function<void()> centre);

    // With a source of the caller's making (the tests').
    FixedSize(QWidget& window, std::function<void()> centre);
    void setSource(std::unique_ptr<Source> source);

    // Whether the desktop holds the window maximised or fullscreen.
    bool held() const { return heldNow; }

    // From the source: the states the desktop holds the window in now.
    void statesChanged(States now);
    // From the source: the window is about to be maximised, before the desktop's answer (Qt's own
    // title bar on Wayland sets the state on the window directly).
    void maximising();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void release();
    void fix();
    void centreLater();

    QWidget& window;
    std::function<void()> centre;
    std::unique_ptr<Source> source;
    QSize fixedSize;
    bool heldNow = false;
    bool released = false;
    // Once for each hold: a second request may reach the desktop after it has let go, and some
    // move the window again for it.
    bool askedUnmaximised = false;
    bool askedNotFull = false;
};
