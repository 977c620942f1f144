#pragma once

// Choosing and opening the display. Where none can be opened, Qt ends the process with an abort,
// a core dump and advice to reinstall; the program says instead in one line what is missing and
// ends with status 1. A platform the user names (-platform, QT_QPA_PLATFORM) is taken as it is.

#include <string>

namespace display {

// The platform to ask Qt for, put in front of the arguments. On Linux (display_linux.cpp), where
// the user names none (no -platform, no QT_QPA_PLATFORM): xcb where an X server is named, which
// in a Wayland session is XWayland, since a Wayland client cannot place its window and the
// window is centred ("xcb;wayland" there, so that Qt falls through to the compositor where its X
// platform fails); "wayland" where only a compositor is named, and where a compositor is named
// but the X server named beside it does not answer (a stale DISPLAY, an XWayland that refuses
// the program), so that Qt does not report the X platform's failure; empty where the user has
// chosen and where nothing is named. On Windows (display_win.cpp) always empty: the manifest makes
// the program aware per monitor and Qt's Windows platform draws at each monitor's scale.
std::string defaultPlatform(int argc, char* argv[]);

// Whether the user names the platform: -platform or --platform among the arguments, or
// QT_QPA_PLATFORM set.
bool platformChosen(int argc, char* argv[]);

// Before the application object: false, with the line written, when no platform is named and
// neither DISPLAY nor WAYLAND_DISPLAY is set, where the desktop platforms need one of them.
bool named(int argc, char* argv[]);

// Before the application object: a write to a display whose server has just gone, made before
// Qt's reading thread has seen the end of the connection, fails with an error Qt reports ("The
// X11 connection broke") and ends on, with status 1, instead of a broken-pipe signal ending the
// process silently. On Windows there is no such signal.
void surviveBrokenPipe();

// After the event loop, the window gone, before the application object goes. On Wayland
// (display_linux.cpp) the process ends here with the status: Qt 6.4.2's Wayland client can hang
// for good tearing down its connection, the display's destructor waiting for its event thread,
// which waits in wl_display_read_events for a read of the main thread's that never comes (seen
// under load about once in ten closes; both threads' stacks are in docs/linux.md). Elsewhere it
// does nothing.
void endBeforeTeardown(int status);

// Held while the application object is made: a failure to open the display writes the line and
// ends the process with status 1; any other failure of the platform (a plugin missing or broken)
// passes on Qt's own messages, which name the plugin, and ends it with status 1 too, without
// the abort. The messages met on the way are held back and passed on once the display is open.
class OpeningGuard {
public:
    OpeningGuard();
    ~OpeningGuard();
    OpeningGuard(const OpeningGuard&) = delete;
    OpeningGuard& operator=(const OpeningGuard&) = delete;
};

} // namespace display
