#pragma once

// A window of fixed size stays at it, whatever a desktop's keys, menus or scripts ask. Some
// window managers maximise a window or make it fullscreen whatever its size hints say (fluxbox's
// Alt+F10 and Alt+F11, sway's fullscreen, KWin's window menu): the window asks at once for the
// normal state again and takes its size back. On Wayland Qt's own title bar offers to maximise
// whatever the hints say, and a compositor may insist that a maximised window takes the whole
// desktop, where a smaller one is a protocol error that ends the program: there the window lets
// go of its fixed size while maximised and fixes it again as soon as the compositor has it back
// in the normal state.

#include <QObject>
#include <QSize>

class QWidget;

class FixedSize : public QObject {
public:
    static void installOn(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FixedSize(QWidget& window);

    void release();
    void fix();

    QWidget& window;
    QSize fixedSize;
    bool wayland;
    bool following = false;
    bool released = false;
};
