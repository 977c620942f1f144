#include "display.h"

namespace display {

std::string defaultPlatform(int, char*[]) {
    // The manifest makes the program aware per monitor before Qt starts, and Qt's Windows
    // platform, left to its defaults, draws at each monitor's scale: nothing is put in front of
    // what the user names.
    return {};
}

bool named(int, char*[]) {
    return true; // Windows always has its desktop
}

void surviveBrokenPipe() {}

void endBeforeTeardown(int) {}

} // namespace display
