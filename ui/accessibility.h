#pragma once

// What the window is to a screen reader, beyond what Qt's widgets say of themselves: the window a
// window (Qt makes a plain top-level widget a filler, and a screen reader then finds no window to
// follow), its panels panels (a QFrame is a "frame" to AT-SPI, which is a window's role), and the
// listing's lines in the order they are read, 1 to 16, whatever order they paint in.

namespace accessibility {

// Installs the window's accessible interfaces; once is enough, later calls do nothing.
void install();

} // namespace accessibility
