#include "display.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace display {

namespace {
// Qt's X platform, refused, writes that it could not load itself "even though it was found":
// words of a broken installation where the program then runs on Wayland after all. Asked first,
// the server is tried only where it answers. The X library writes a refusing server's reason on
// standard error itself; the probe's is not wanted there.
bool xServerAnswers() {
    std::fflush(stderr);
    const int savedError = dup(STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (savedError >= 0 && nowhere >= 0) {
        dup2(nowhere, STDERR_FILENO);
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (savedError >= 0 && nowhere >= 0) {
        dup2(savedError, STDERR_FILENO);
    }
    for (const int descriptor : {savedError, nowhere}) {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
    return answers;
}
} // namespace

std::string defaultPlatform(int argc, char* argv[]) {
    if (platformChosen(argc, argv)) {
        return {};
    }
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            return "xcb";
        }
        // A stale DISPLAY in a Wayland session, or an XWayland that refuses the program, leaves
        // the compositor; Qt falls through to it still if the X platform fails after all.
        return xServerAnswers() ? "xcb;wayland" : "wayland";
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

void endBeforeTeardown(int status) {
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        // Nothing is left to save: the window is gone.
        std::fflush(nullptr);
        std::_Exit(status);
    }
}

} // namespace display
