#include "widgetviews.h"

#include <QClipboard>
#include <QGuiApplication>

// X11, Wayland and the offscreen platform: Qt's clipboard, which offers the text to other
// programs on request. Reading it back is the only sign that the system took it.
void SystemClipboard::setText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        throw demo::ToolkitError(demo::cannotOpenClipboard("no clipboard on this display"));
    }
    const QString unicode = QString::fromStdString(text);
    clipboard->setText(unicode, QClipboard::Clipboard);
    if (clipboard->text(QClipboard::Clipboard) != unicode) {
        throw demo::ToolkitError(demo::kOutOfSystemResources);
    }
}
