/*
 * On Wayland, an event filter takes a fixed-size window through one cycle. The first show
 * subscribes to the native window's state changes; a maximised or full-screen state lifts the
 * maximum size, the widget's own state event then queues a return to normal, and the resize back
 * to the original size fixes it again. The released flag links these steps, and events are only
 * observed, never consumed.
 */
#include "waylandfixedsize.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

void WaylandFixedSize::installOn(QWidget& window) {
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        window.installEventFilter(new WaylandFixedSize(window));
    }
}

// The size is captured here, so the window must already have its final size when the filter is
// installed.
WaylandFixedSize::WaylandFixedSize(QWidget& window)
    : QObject(&window), window(window), fixedSize(window.size()) {}

bool WaylandFixedSize::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window) {
        return false;
    }
    constexpr Qt::WindowStates kLarge = Qt::WindowMaximized | Qt::WindowFullScreen;
    switch (event->type()) {
    case QEvent::Show:
        if (!following && window.windowHandle() != nullptr) {
            following = true;
            // The title bar sets the state on the window directly; the compositor's answer
            // follows.
            connect(window.windowHandle(), &QWindow::windowStateChanged, this,
                    [this](Qt::WindowState state) {
                        if (state == Qt::WindowMaximized || state == Qt::WindowFullScreen) {
                            released = true;
                            window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
                        }
                    });
        }
        break;
    case QEvent::WindowStateChange:
        if (released && (window.windowState() & kLarge)) {
            QTimer::singleShot(0, &window, &QWidget::showNormal);
        }
        break;
    case QEvent::Resize:
        // The size alone is not enough: refixing while the state is still large would end the
        // cycle too early.
        if (released && window.size() == fixedSize && !(window.windowState() & kLarge)) {
            released = false;
            window.setFixedSize(fixedSize);
        }
        break;
    default:
        break;
    }
    return false;
}
