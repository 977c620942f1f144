#include "windowframe.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

namespace windowframe {

namespace {

// An X window manager publishes the frame's extents as a property of the window
// (_NET_FRAME_EXTENTS), which Qt reads again when asked; nothing else tells the window. Any
// property the manager sets is a cue to look: they change seldom.
class PropertyWatch : public QObject, public QAbstractNativeEventFilter {
public:
    PropertyWatch(QWidget& window, std::function<void()> changed)
        : QObject(&window), window(window), changed(std::move(changed)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~PropertyWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    PropertyWatch(const PropertyWatch&) = delete;
    PropertyWatch& operator=(const PropertyWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
            static_cast<const xcb_property_notify_event_t*>(message)->window ==
                xcb_window_t(window.internalWinId())) {
            // Once Qt has seen the event, which marks its frame margins as stale.
            QTimer::singleShot(0, this, [this] { this->changed(); });
        }
        return false;
    }

private:
    QWidget& window;
    std::function<void()> changed;
};

} // namespace

void apply(QWidget&) {}

void followFrame(QWidget& window, std::function<void()> changed) {
    new PropertyWatch(window, std::move(changed));
}

QRect outerFrame(const QWidget& window) {
    return window.frameGeometry();
}

void moveOuterFrame(QWidget& window, QPoint topLeft) {
    window.move(topLeft);
}

} // namespace windowframe
