#include "windowframe.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace windowframe {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// An X window manager tells the window of its frame and its state only through the window's
// properties: the frame's extents (_NET_FRAME_EXTENTS), which Qt reads again when asked, and the
// states it holds the window in (_NET_WM_STATE). Some managers maximise a window of fixed size,
// one axis at a time, or make it fullscreen, whatever its size hints say: the window asks at once
// to be let go, as EWMH has a client do.
class PropertyWatch : public QObject, public QAbstractNativeEventFilter {
public:
    PropertyWatch(QWidget& window, xcb_connection_t* connection, std::function<void(bool)> changed)
        : QObject(&window), window(window), connection(connection), changed(std::move(changed)),
          netWmState(atom(connection, "_NET_WM_STATE")),
          maximisedAcross(atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ")),
          maximisedDown(atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT")),
          fullScreen(atom(connection, "_NET_WM_STATE_FULLSCREEN")) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        window.installEventFilter(this);
    }
    ~PropertyWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    PropertyWatch(const PropertyWatch&) = delete;
    PropertyWatch& operator=(const PropertyWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
            return false;
        }
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        if (notify->window != xcb_window_t(window.internalWinId())) {
            return false;
        }
        if (notify->atom == netWmState) {
            held = letGo();
        }
        // Once Qt has seen the event, which marks its frame margins as stale.
        QTimer::singleShot(0, this, [this] { this->changed(held); });
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Shown: the native window is made, and not yet mapped.
        if (watched == &window && event->type() == QEvent::Show && !framed) {
            framed = true;
            limitFrame();
        }
        return false;
    }

private:
    // Qt's Motif hints always offer resizing, which some managers take over the size hints
    // (IceWM shows a resize frame for it): the frame's functions are moving and closing, its
    // decorations a border, a title and the window menu.
    void limitFrame() {
        enum : uint32_t { kFunctions = 1, kDecorations = 2, kMove = 4, kClose = 32 };
        enum : uint32_t { kBorder = 2, kTitle = 8, kMenu = 16 };
        const uint32_t hints[5] = {kFunctions | kDecorations, kMove | kClose,
                                   kBorder | kTitle | kMenu, 0, 0};
        const xcb_atom_t motif = atom(connection, "_MOTIF_WM_HINTS");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.internalWinId()),
                            motif, motif, 32, 5, hints);
        xcb_flush(connection);
    }

    // Whether the manager holds the window maximised or fullscreen; if so, asks to be let go.
    bool letGo() {
        const xcb_window_t id = xcb_window_t(window.internalWinId());
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(connection, 0, id, netWmState, XCB_ATOM_ATOM, 0, 64);
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection, cookie, nullptr), &std::free);
        // Some managers (fluxbox) delete the property when no state is left: no state, then.
        const bool any = reply && reply->format == 32;
        const auto* states =
            any ? static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get())) : nullptr;
        const int count =
            any ? xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t)) : 0;
        bool maximised = false;
        bool full = false;
        for (int i = 0; i < count; ++i) {
            maximised = maximised || states[i] == maximisedAcross || states[i] == maximisedDown;
            full = full || states[i] == fullScreen;
        }
        // Once for each time it is held: a second request may reach the manager after it has let
        // go, and some move the window again for it.
        if (maximised && !askedUnmaximised) {
            remove(maximisedAcross, maximisedDown);
        }
        if (full && !askedNotFull) {
            remove(fullScreen, XCB_ATOM_NONE);
        }
        askedUnmaximised = maximised;
        askedNotFull = full;
        return maximised || full;
    }

    void remove(xcb_atom_t first, xcb_atom_t second) {
        xcb_client_message_event_t request = {};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = xcb_window_t(window.internalWinId());
        request.type = netWmState;
        request.data.data32[0] = 0; // _NET_WM_STATE_REMOVE
        request.data.data32[1] = first;
        request.data.data32[2] = second;
        request.data.data32[3] = 1; // from an application
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&request));
        xcb_flush(connection);
    }

    QWidget& window;
    xcb_connection_t* connection;
    std::function<void(bool)> changed;
    xcb_atom_t netWmState;
    xcb_atom_t maximisedAcross;
    xcb_atom_t maximisedDown;
    xcb_atom_t fullScreen;
    bool framed = false;
    bool held = false;
    bool askedUnmaximised = false;
    bool askedNotFull = false;
};

} // namespace

void apply(QWidget&) {}

void followFrame(QWidget& window, std::function<void(bool held)> changed) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr && x11->connection() != nullptr) {
        new PropertyWatch(window, x11->connection(), std::move(changed));
    }
}

QRect outerFrame(const QWidget& window) {
    return window.frameGeometry();
}

void moveOuterFrame(QWidget& window, QPoint topLeft) {
    window.move(topLeft);
}

} // namespace windowframe
