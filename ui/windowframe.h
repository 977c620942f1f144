#pragma once

// The window's frame, where Qt has no word for parts of it. On Windows (windowframe_win.cpp) a
// fixed dialog frame with no minimise or maximise box, no icon in the title bar, a system menu
// that holds only Move and Close, and a button of its own on the task bar, which shows the
// application icon of the window class. Elsewhere (windowframe.cpp) the window manager or the
// compositor frames the window from what Qt asks of it.

#include <QRect>

#include <functional>

class QWidget;

namespace windowframe {

// Creates the window's native window when it has none yet and gives it that frame.
void apply(QWidget& window);

// Calls changed whenever the frame may have changed without the window moving, with whether the
// system holds the window maximised or fullscreen: on X11 after the window manager sets a
// property of the window, among them the frame's extents, which a manager may take away and give
// back, and the window's states, of which the window asks at once to be let go (some managers
// maximise a window of fixed size all the same). On Windows the frame changes with a move, and the
// frame offers neither.
void followFrame(QWidget& window, std::function<void(bool held)> changed);

// The window's outer rectangle as the system has it. On Windows Qt's frame geometry leaves out
// the borders that Windows 10 draws invisible, and assumes them under Wine too, which draws none.
QRect outerFrame(const QWidget& window);

// Puts the outer rectangle's top left corner at a point, as the system places windows.
void moveOuterFrame(QWidget& window, QPoint topLeft);

} // namespace windowframe
