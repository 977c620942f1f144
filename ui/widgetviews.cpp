/*
 * Carries out the engine's requests on Qt widgets. The label and screen views remember what they
 * last showed, so a repeated request brings no new announcement or layout. A label's caption and
 * colour both feed one accessible description, while the timer view keeps its own on/off state
 * apart from the system timer's.
 */
#include "widgetviews.h"

#include "elements.h"
#include "intervaltimer.h"

#include <QAccessible>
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
        describe();
    }
}

void LabelView::describe() {
    // Yellow reads differently by kind: the current statement on a line, a value just written in a
    // box. A yellow box captioned 5 is described as "5, " followed by the just-written phrase; a
    // colour without a phrase leaves the caption alone. Lines are trimmed so that their
    // indentation is not part of the description.
    QString state;
    if (kind == Kind::Line) {
        state = shown == demo::Colour::Yellow ? QString::fromUtf8(demo::spoken::kCurrentStatement)
                                              : QString();
    } else if (shown == demo::Colour::Yellow) {
        state = QString::fromUtf8(demo::spoken::kJustWritten);
    } else if (shown == demo::Colour::LightOrange) {
        state = QString::fromUtf8(demo::spoken::kJustRead);
    }
    const QString text = kind == Kind::Line ? label->text().trimmed() : label->text();
    const QString description = state.isEmpty() ? text : text + QStringLiteral(", ") + state;
    if (label->accessibleDescription() != description) {
        label->setAccessibleDescription(description);
        // Announced, so that a screen reader follows the run.
        QAccessibleEvent changed(label, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

namespace {
// One role of a widget's palette, alike in every colour group, so that it holds whether the
// window is active or not and the widget enabled or not.
void setRoleColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    // Starting from the widget's present palette keeps the other roles, so background and text
    // colour can be set in either order.
    QPalette p = widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, role, colour);
    }
    widget->setPalette(p);
}
} // namespace

std::string LabelView::caption() const {
    return label->text().toStdString();
}

void LabelView::setColour(demo::Colour colour) {
    if (colour != shown) {
        // Must be stored first, since describe() reads it.
        shown = colour;
        describe();
    }
    const QColor c = toQColor(colour);
    // Compared with the palette rather than with shown, because the idle colour comes from the
    // tool-tip palette. The fill flag counts too: without it the label may hold the right colour
    // and not paint it.
    if (label->palette().color(QPalette::Window) == c && label->autoFillBackground()) {
        return; // nothing to repaint
    }
    setRoleColour(label, QPalette::Window, c);
    label->setAutoFillBackground(true);
}

void LabelView::setTextColour(demo::Rgb colour) {
    setRoleColour(label, QPalette::WindowText, QColor(colour.r, colour.g, colour.b));
}

void ButtonView::setEnabled(bool enabled) {
    // Qt would pass the focus on to the next control; here it goes to the window itself.
    if (!enabled && button->hasFocus()) {
        // Has to come before the button is disabled, while it still holds the focus.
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
    // Set before the start, so it stays true when the start fails and throws; a further switchOn()
    // then returns early until switchOff() clears it.
    on = true;
    if (!timer->start()) {
        throw demo::ToolkitError(demo::kNotEnoughTimers);
    }
}

void TimerView::switchOff() {
    on = false;
    timer->stop();
}

void ScreenScrollBar::sliderChange(SliderChange change) {
    if (change == SliderStepsChange && minimum() == maximum()) {
        return;
    }
    QScrollBar::sliderChange(change);
}

namespace {
QString boxText(std::string_view text) {
    QString converted = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return converted;
}
} // namespace

void ScreenBox::showText(const std::string& text) {
    if (text.empty()) {
        if (!shown.empty()) {
            memo->clear();
        }
    } else if (!shown.empty() && text.size() > shown.size() &&
               text.compare(0, shown.size(), shown) == 0) {
        // Sizes are compared on the raw text, before line ends are converted. With "a\r\n" shown
        // and "a\r\nb\r\n" given, the first 3 bytes match and only "b\r\n" is inserted, as "b\n".
        QTextCursor end(memo->document());
        end.movePosition(QTextCursor::End);
        end.insertText(boxText(std::string_view(text).substr(shown.size())));
    } else if (text != shown) {
        memo->setPlainText(boxText(text));
    }
    shown = text;
    // Runs even when the text is unchanged, and drops any selection in the box.
    memo->moveCursor(QTextCursor::End);
}
