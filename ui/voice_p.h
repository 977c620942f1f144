#pragma once

// The system's own announcement of a text, where it has one: voice_win.cpp raises a UI
// Automation notification beside the status line; voice_linux.cpp sends Qt's announcement where
// Qt has one (6.8 and later), which AT-SPI carries and the screen reader speaks as it is, in the
// status line's place.

#include <QString>

class QWidget;

namespace voice {

// Whether announce says all there is to say, so that the status line only holds the text and
// never appears: a notification would be spoken as well, after its role.
bool announcesAlone();

// replacing: the text may replace an announcement of the window's not yet spoken.
void announce(QWidget& window, const QString& text, bool replacing);

} // namespace voice
