#include "windowframe.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace windowframe {

namespace {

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
        const char name[] = "_MOTIF_WM_HINTS";
        const xcb_intern_atom_cookie_t cookie =
            xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
        if (!reply) {
            return;
        }
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.internalWinId()),
                            reply->atom, reply->atom, 32, 5, hints);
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

QRect outerFrame(const QWidget& window) {
    return window.frameGeometry();
}

void moveOuterFrame(QWidget& window, QPoint topLeft) {
    window.move(topLeft);
}

} // namespace windowframe
