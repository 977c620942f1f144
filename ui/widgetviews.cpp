#include "widgetviews.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolTip>

QColor toQColor(demo::Colour colour) {
    if (const auto rgb = demo::fixedRgb(colour)) {
        return QColor(rgb->r, rgb->g, rgb->b);
    }
    return QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase);
}

void LabelView::setCaption(const std::string& text) {
    const QString caption = QString::fromStdString(text);
    if (label->text() != caption) {
        label->setText(caption);
    }
}

std::string LabelView::caption() const {
    return label->text().toStdString();
}

void LabelView::setColour(demo::Colour colour) {
    const QColor c = toQColor(colour);
    QPalette p = label->palette();
    if (p.color(QPalette::Window) == c && label->autoFillBackground()) {
        return; // nothing to repaint
    }
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, c);
    }
    label->setPalette(p);
    label->setAutoFillBackground(true);
}

void ButtonView::setEnabled(bool enabled) {
    // Qt would pass the focus on to the next control; here it goes to the window itself.
    if (!enabled && button->hasFocus()) {
        button->window()->setFocus(Qt::OtherFocusReason);
    }
    button->setEnabled(enabled);
}

bool ButtonView::isEnabled() const {
    return button->isEnabled();
}

void TimerView::switchOn() {
    if (on) {
        return;
    }
    on = true;
    timer->start();
    if (!timer->isActive()) {
        throw demo::ToolkitError(demo::kNotEnoughTimers);
    }
}

void TimerView::switchOff() {
    on = false;
    timer->stop();
}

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

void MemoView::showText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memo->setPlainText(shown);
    memo->moveCursor(QTextCursor::End);
}
