#include "display.h"

namespace display {

std::string defaultPlatform(int argc, char* argv[]) {
    if (platformChosen(argc, argv)) {
        return {};
    }
    // The window is drawn for 96 dpi and declares no awareness of high-resolution desktops, so
    // that Windows scales it as a whole; Qt would otherwise declare per-monitor awareness.
    return "windows:dpiawareness=0";
}

bool named(int, char*[]) {
    return true; // Windows always has its desktop
}

void surviveBrokenPipe() {}

void endBeforeTeardown(int) {}

} // namespace display
