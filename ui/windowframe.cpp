#include "windowframe.h"

#include "x11properties_p.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace windowframe {

namespace {

// The manager's word on the frame: once Qt has seen the property change, which marks the native
// window's frame margins as stale, a move to where the window stands has Qt read them again into
// the widget's frame geometry; no move reaches the widget for it.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget& window, xcb_connection_t* connection, std::function<void()> changed)
        : QObject(&window), window(window), changed(std::move(changed)),
          watch(window, x11::atom(connection, "_NET_FRAME_EXTENTS"),
                [this] { QTimer::singleShot(0, this, [this] { readAgain(); }); }) {}

private:
    void readAgain() {
        if (QWindow* native = window.windowHandle()) {
            QMoveEvent here(native->position(), native->position());
            QCoreApplication::sendEvent(native, &here);
        }
        changed();
    }

    QWidget& window;
    std::function<void()> changed;
    x11::PropertyWatch watch;
};

// Qt's Motif hints always offer resizing, which some managers take over the size hints (IceWM
// shows a resize frame for it): the frame's functions are moving and closing, its decorations a
// border, a title and the window menu. Written once the native window is made and before it is
// mapped, where a manager reads them.
class MotifHints : public QObject {
public:
    MotifHints(QWidget& window, xcb_connection_t* connection)
        : QObject(&window), window(window), connection(connection) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Shown: the native window is made, and not yet mapped.
        if (watched == &window && event->type() == QEvent::Show && !written) {
            written = true;
            write();
        }
        return false;
    }

private:
    void write() {
        enum : uint32_t { kFunctions = 1, kDecorations = 2, kMove = 4, kClose = 32 };
        enum : uint32_t { kBorder = 2, kTitle = 8, kMenu = 16 };
        const uint32_t hints[5] = {kFunctions | kDecorations, kMove | kClose,
                                   kBorder | kTitle | kMenu, 0, 0};
        const xcb_atom_t motif = x11::atom(connection, "_MOTIF_WM_HINTS");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.internalWinId()),
                            motif, motif, 32, 5, hints);
        xcb_flush(connection);
    }

    QWidget& window;
    xcb_connection_t* connection;
    bool written = false;
};

} // namespace

void apply(QWidget& window) {
    // On Wayland the compositor or Qt's own title bar frames the window from its size limits.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr && x11->connection() != nullptr) {
        new MotifHints(window, x11->connection());
    }
}

void followFrame(QWidget& window, std::function<void()> changed) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr && x11->connection() != nullptr) {
        new FrameWatch(window, x11->connection(), std::move(changed));
    }
}

QRect outerFrame(const QWidget& window) {
    return window.frameGeometry();
}

void moveOuterFrame(QWidget& window, QPoint topLeft) {
    window.move(topLeft);
}

} // namespace windowframe
