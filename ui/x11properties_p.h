#pragma once

// What the window's X11 parts share: atoms by name, and a watch of one property of the window,
// which a window manager is the one to set (its states, its frame's extents).

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <functional>

class QWidget;

namespace x11 {

xcb_atom_t atom(xcb_connection_t* connection, const char* name);

// Calls changed each time the X server tells that the property of the window has changed, before
// Qt has seen the event.
class PropertyWatch : public QAbstractNativeEventFilter {
public:
    PropertyWatch(const QWidget& window, xcb_atom_t property, std::function<void()> changed);
    ~PropertyWatch() override;
    PropertyWatch(const PropertyWatch&) = delete;
    PropertyWatch& operator=(const PropertyWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override;

private:
    const QWidget& window;
    xcb_atom_t property;
    std::function<void()> changed;
};

} // namespace x11
