#pragma once

// The Qt side of the engine's interfaces: each adapter carries out on one widget what the engine
// asks of a label, a button, the timer, the clipboard or the screen.

#include "screen.h"
#include "toolkit.h"

#include <QColor>
#include <QObject>
#include <QTimer>

class QLabel;
class QPlainTextEdit;
class QWidget;

// The colour a role stands for on this desktop; idle is the tool-tip background.
QColor toQColor(demo::Colour colour);

class LabelView : public demo::Label {
public:
    explicit LabelView(QLabel* label) : label(label) {}
    void setCaption(const std::string& text) override;
    std::string caption() const override;
    void setColour(demo::Colour colour) override;
    QLabel* widget() const { return label; }

private:
    QLabel* label;
};

class ButtonView : public demo::Button {
public:
    explicit ButtonView(QWidget* button) : button(button) {}
    void setEnabled(bool enabled) override;
    bool isEnabled() const override;

private:
    QWidget* button;
};

// On when switched on, even when the system timer failed to start; QTimer::start() would
// restart a running timer, so switching on a running one does nothing here.
class TimerView : public demo::Timer {
public:
    explicit TimerView(QTimer* timer) : timer(timer) {}
    void switchOn() override;
    void switchOff() override;
    bool isOn() const override { return on; }

private:
    QTimer* timer;
    bool on = false;
};

// The system clipboard as Unicode text.
class SystemClipboard : public demo::Clipboard {
public:
    void setText(const std::string& text) override;
};

// Shows the screen's lines in the text box, the caret at the end as after an edit.
class MemoView : public demo::ScreenView {
public:
    explicit MemoView(QPlainTextEdit* memo) : memo(memo) {}
    void showText(const std::string& text) override;

private:
    QPlainTextEdit* memo;
};
