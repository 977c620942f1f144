#include "fixedsize.h"

#include "x11properties_p.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <memory>

namespace {

// An X window manager tells the window of its states only in the window's _NET_WM_STATE, read
// here as the manager sets it, before Qt makes anything of it; the window asks to leave a state
// by the client message EWMH has for it.
class X11States : public FixedSize::Source {
public:
    X11States(QWidget& window, FixedSize& rules, xcb_connection_t* connection)
        : window(window), connection(connection),
          netWmState(x11::atom(connection, "_NET_WM_STATE")),
          maximisedAcross(x11::atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ")),
          maximisedDown(x11::atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT")),
          fullScreen(x11::atom(connection, "_NET_WM_STATE_FULLSCREEN")),
          watch(window, netWmState, [this, &rules] { rules.statesChanged(states()); }) {}

    void leave(FixedSize::States which) override {
        if (which.maximised) {
            remove(maximisedAcross, maximisedDown);
        }
        if (which.fullScreen) {
            remove(fullScreen, XCB_ATOM_NONE);
        }
    }

    bool maximisedFills() const override { return false; }

private:
    FixedSize::States states() {
        const xcb_get_property_cookie_t cookie = xcb_get_property(
            connection, 0, xcb_window_t(window.internalWinId()), netWmState, XCB_ATOM_ATOM, 0, 64);
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection, cookie, nullptr), &std::free);
        // Some managers (fluxbox) delete the property when no state is left: no state, then.
        FixedSize::States now;
        if (!reply || reply->format != 32) {
            return now;
        }
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
        for (int i = 0; i < count; ++i) {
            now.maximised =
                now.maximised || atoms[i] == maximisedAcross || atoms[i] == maximisedDown;
            now.fullScreen = now.fullScreen || atoms[i] == fullScreen;
        }
        return now;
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
    xcb_atom_t netWmState;
    xcb_atom_t maximisedAcross;
    xcb_atom_t maximisedDown;
    xcb_atom_t fullScreen;
    x11::PropertyWatch watch;
};

constexpr Qt::WindowStates kLarge = Qt::WindowMaximized | Qt::WindowFullScreen;

// A Wayland compositor tells the toplevel's states in its configures, each of which Qt hands to
// the native window as a state change of the system's (the widget hears of it only where its own
// state differs, which after the window's own request to leave it no longer does); the window
// asks for the normal state through Qt. A maximised window must take the size it is given.
class WaylandStates : public QObject, public FixedSize::Source {
public:
    WaylandStates(QWidget& window, FixedSize& rules) : window(window), rules(rules) {
        window.installEventFilter(this);
    }

    void leave(FixedSize::States) override {
        QTimer::singleShot(0, &window, [this] {
            if (window.windowState() & kLarge) {
                window.setWindowState(window.windowState() & ~kLarge);
            }
        });
    }

    bool maximisedFills() const override { return true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        QWindow* toplevel = window.windowHandle();
        if (watched == &window && event->type() == QEvent::Show && !following &&
            toplevel != nullptr) {
            following = true;
            toplevel->installEventFilter(this);
            // Qt's title bar sets the state on the window directly, before the compositor's
            // configure of the whole desktop arrives, which a fixed size would refuse. A
            // fullscreen surface may be smaller than the screen: that one keeps its size.
            connect(toplevel, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
                if (state == Qt::WindowMaximized) {
                    rules.maximising();
                }
            });
        } else if (watched == toplevel && event->type() == QEvent::WindowStateChange &&
                   event->spontaneous()) {
            // The compositor's configure; the program's own requests are not spontaneous.
            FixedSize::States now;
            now.maximised = toplevel->windowStates().testFlag(Qt::WindowMaximized);
            now.fullScreen = toplevel->windowStates().testFlag(Qt::WindowFullScreen);
            rules.statesChanged(now);
        }
        return false;
    }

private:
    QWidget& window;
    FixedSize& rules;
    bool following = false;
};

} // namespace

FixedSize* FixedSize::installOn(QWidget& window, std::function<void()> centre) {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 == nullptr || x11->connection() == nullptr) {
            return nullptr;
        }
        auto* rules = new FixedSize(window, std::move(centre));
        rules->setSource(std::make_unique<X11States>(window, *rules, x11->connection()));
        return rules;
    }
    if (platform == QLatin1String("wayland")) {
        auto* rules = new FixedSize(window, std::move(centre));
        rules->setSource(std::make_unique<WaylandStates>(window, *rules));
        return rules;
    }
    return nullptr;
}
