#pragma once

// The system's own announcement of a text, where it has one: voice_win.cpp raises a UI
// Automation notification, voice_linux.cpp has nothing to add to the status line.

#include <QString>

class QWidget;

namespace voice {

// replacing: the text may replace an announcement of the window's not yet spoken.
void announce(QWidget& window, const QString& text, bool replacing);

} // namespace voice
