#pragma once

// The window's frame, where Qt has no word for parts of it. On Windows (windowframe_win.cpp) a
// fixed dialog frame with no minimise or maximise box, no icon in the title bar, a system menu
// that holds only Move and Close, and a button of its own on the task bar, which shows the
// application icon of the window class. On X11 (windowframe.cpp) the window manager frames the
// window from what Qt asks of it and from Motif hints of the window's own, which offer moving and
// closing only; on Wayland the compositor or Qt's own title bar frames it from its size limits.

#include <QRect>

#include <functional>

class QWidget;

namespace windowframe {

// Gives the window that frame: on Windows it creates the native window when it has none yet; on
// X11 the hints are written once it is shown, before it is mapped.
void apply(QWidget& window);

// Calls changed whenever the window manager has changed the frame without moving the window, once
// outerFrame() has the new frame. On X11 a manager gives the frame's extents in a property of the
// window (_NET_FRAME_EXTENTS), and takes the frame away and gives it back, for fullscreen say,
// with or without a move; Qt reads the extents again only at a move or resize, so it is given one
// where the window stays. On Windows the frame changes with a move.
void followFrame(QWidget& window, std::function<void()> changed);

// The window's outer rectangle as the system has it. On X11 Qt's frame geometry. On Windows Qt's
// frame geometry leaves out the borders that Windows 10 draws invisible, and assumes them under
// Wine too, which draws none.
QRect outerFrame(const QWidget& window);

// Puts the outer rectangle's top left corner at a point, as the system places windows.
void moveOuterFrame(QWidget& window, QPoint topLeft);

} // namespace windowframe
