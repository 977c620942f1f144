#pragma once

// Qt's own title bar on Wayland offers to maximise whatever the window's hints say, and a
// compositor may insist that a maximised window takes the whole desktop: a smaller one is a
// protocol error that ends the program. Installed on a window of fixed size, this lets go of the
// fixed size when the window is asked to maximise, asks at once for the normal state again, and
// fixes the size once the window is back at it.

#include <QObject>
#include <QSize>

class QWidget;

class WaylandFixedSize : public QObject {
public:
    // On the Wayland platform only; elsewhere the window manager keeps the size and nothing is
    // installed.
    static void installOn(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WaylandFixedSize(QWidget& window);

    QWidget& window;
    QSize fixedSize;
    bool following = false;
    bool released = false;
};
