#pragma once

// Opening the display. Where none can be opened, Qt ends the process with an abort, a core dump
// and advice to reinstall; the program says instead in one line what is missing and ends with
// status 1. Qt's own choice of platform (-platform, QT_QPA_PLATFORM) stays as it is.

namespace display {

// Before the application object: false, with the line written, when no platform is named and
// neither DISPLAY nor WAYLAND_DISPLAY is set, where the desktop platforms need one of them.
bool named(int argc, char* argv[]);

// Held while the application object is made: a failure to open the display writes the line and
// ends the process with status 1; the messages met on the way are held back and passed on once
// the display is open.
class OpeningGuard {
public:
    OpeningGuard();
    ~OpeningGuard();
    OpeningGuard(const OpeningGuard&) = delete;
    OpeningGuard& operator=(const OpeningGuard&) = delete;
};

} // namespace display
