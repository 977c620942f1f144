#pragma once

// Where the window's face comes from, one file per platform.

namespace fonts {

// Makes Tahoma known to Qt where the system lacks it: on Linux from Wine's fonts
// (fonts_linux.cpp); on Windows it is the system's own (fonts_win.cpp).
void makeTahomaAvailable();

} // namespace fonts
