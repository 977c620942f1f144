#include "voice_p.h"

#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessible>
#include <QWidget>
#endif

namespace voice {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

// Qt's announcement goes out over AT-SPI as one, which Orca 45 and later speak without a word
// of their own before it; a tick's sentence may cut short the one before it.
bool announcesAlone() {
    return true;
}

void announce(QWidget& window, const QString& text, bool replacing) {
    QAccessibleAnnouncementEvent event(&window, text);
    event.setPoliteness(replacing ? QAccessible::AnnouncementPoliteness::Assertive
                                  : QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
}

#else

// Before Qt 6.8 AT-SPI gets no announcement from Qt: the status line's notification says it.
bool announcesAlone() {
    return false;
}

void announce(QWidget&, const QString&, bool) {}

#endif

} // namespace voice
