#include "display.h"

#include <QtGlobal>

#include <csignal>
#include <cstdio>

namespace display {

std::string defaultPlatform(int argc, char* argv[]) {
    if (platformChosen(argc, argv)) {
        return {};
    }
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        // A stale DISPLAY in a Wayland session falls through to the compositor.
        return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb" : "xcb;wayland";
    }
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return "wayland";
    }
    return {};
}

bool named(int argc, char* argv[]) {
    if (platformChosen(argc, argv) || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return true;
    }
    std::fprintf(stderr,
                 "arraydemo: no display to open: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
    return false;
}

void surviveBrokenPipe() {
    // A handler that does nothing rather than ignoring the signal: a handler is reset in any
    // program this one starts, an ignored signal would be passed on.
    struct sigaction action = {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
}

} // namespace display
