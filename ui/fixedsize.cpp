#include "fixedsize.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
constexpr Qt::WindowStates kLarge = Qt::WindowMaximized | Qt::WindowFullScreen;
}

void FixedSize::installOn(QWidget& window) {
    // On X11 the window frame asks the manager itself, by the states it publishes, one axis of
    // a maximise too (windowframe::followFrame).
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        window.installEventFilter(new FixedSize(window));
    }
}

FixedSize::FixedSize(QWidget& window)
    : QObject(&window), window(window), fixedSize(window.size()),
      wayland(QGuiApplication::platformName() == QLatin1String("wayland")) {}

void FixedSize::release() {
    released = true;
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void FixedSize::fix() {
    released = false;
    window.setFixedSize(fixedSize);
}

bool FixedSize::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Show:
        if (wayland && !following && window.windowHandle() != nullptr) {
            following = true;
            // Qt's title bar sets the state on the window directly, before the compositor's
            // configure of the whole desktop arrives, which a fixed size would refuse. A
            // fullscreen surface may be smaller than the screen: that one keeps its size.
            connect(window.windowHandle(), &QWindow::windowStateChanged, this,
                    [this](Qt::WindowState state) {
                        if (state == Qt::WindowMaximized) {
                            release();
                        }
                    });
        }
        break;
    case QEvent::WindowStateChange:
        if (!event->spontaneous()) {
            break; // the program's own request; the system's answer follows
        }
        if (window.windowState() & kLarge) {
            QTimer::singleShot(0, &window, [this] {
                if (window.windowState() & kLarge) {
                    window.setWindowState(window.windowState() & ~kLarge);
                }
            });
        } else if (released) {
            // The compositor has the window in the normal state again, which may come at the
            // size it already has: no resize follows to fix it by.
            fix();
        }
        break;
    case QEvent::Resize:
        if (released && window.size() == fixedSize && !(window.windowState() & kLarge)) {
            fix();
        }
        break;
    default:
        break;
    }
    return false;
}
