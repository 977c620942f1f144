#include "display.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace display {

namespace {

QByteArray describe(const char* variable) {
    const QByteArray value = qgetenv(variable);
    return QByteArray(variable) + (value.isEmpty() ? QByteArray(" unset") : "=" + value);
}

struct Held {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

QtMessageHandler previous = nullptr;
std::vector<Held> held;

void output(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (previous != nullptr) {
        previous(type, context, text);
    } else {
        qt_message_output(type, context, text);
    }
}

void replayHeld() {
    for (const Held& message : held) {
        const QMessageLogContext context(message.file, message.line, message.function,
                                         message.category);
        output(message.type, context, message.text);
    }
    held.clear();
}

// The platform plugins' own words for a display that does not answer.
bool displayRefused() {
    for (const Held& message : held) {
        if (message.text.startsWith(QLatin1String("could not connect to display")) ||
            message.text.startsWith(QLatin1String("Failed to create wl_display"))) {
            return true;
        }
    }
    return false;
}

void whileOpening(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        if (displayRefused()) {
            std::fprintf(stderr, "arraydemo: cannot open a display (%s, %s)\n",
                         describe("DISPLAY").constData(), describe("WAYLAND_DISPLAY").constData());
            std::_Exit(1);
        }
        // Another failure, such as a platform plugin that is missing or broken: Qt's own
        // messages name it. The fatal one goes out as a critical one, which does not abort.
        replayHeld();
        output(QtCriticalMsg, context, text);
        std::_Exit(1);
    }
    // The locations and category names are static strings; the text is copied.
    held.push_back({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

OpeningGuard::OpeningGuard() {
    previous = qInstallMessageHandler(whileOpening);
}

OpeningGuard::~OpeningGuard() {
    qInstallMessageHandler(previous);
    replayHeld();
}

bool platformChosen(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        // Qt takes its options with one dash or two.
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return true;
        }
    }
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace display
