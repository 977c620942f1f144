/*
 * Looks up X11 atoms by name and runs a callback when one property of one window changes, by
 * filtering the application's native events.
 */
#include "x11properties_p.h"

#include <QCoreApplication>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace x11 {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    // The 0 has the server create a missing atom, so XCB_ATOM_NONE means the request failed.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

PropertyWatch::PropertyWatch(const QWidget& window, xcb_atom_t property,
                             std::function<void()> changed)
    : window(window), property(property), changed(std::move(changed)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

PropertyWatch::~PropertyWatch() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool PropertyWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent through SendEvent: 0x9c & 0x7f gives 28, XCB_PROPERTY_NOTIFY.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
        return false;
    }
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
    // internalWinId() never creates the native window; it is 0 until one exists, which matches no
    // event.
    if (notify->window == xcb_window_t(window.internalWinId()) && notify->atom == property) {
        changed();
    }
    // False even on a match, so Qt still processes the event.
    return false;
}

} // namespace x11
