#pragma once

// The Qt side of the engine's interfaces: each adapter carries out on one widget what the engine
// asks of a label, a button, the timer, the clipboard or the screen.

#include "screen.h"
#include "toolkit.h"

#include <QColor>
#include <QScrollBar>

class IntervalTimer;
class QLabel;
class QPlainTextEdit;
class QWidget;

// The colour a role stands for on this desktop; idle is the tool-tip background.
QColor toQColor(demo::Colour colour);

// A listing line or a value box. Its accessible description follows what the learner sees (the
// caption, and whether the line is the current statement or the box was just written or read),
// so that a screen reader can follow a run.
class LabelView : public demo::Label {
public:
    enum class Kind { Line, Box };
    LabelView(QLabel* label, Kind kind) : label(label), kind(kind) { describe(); }
    void setCaption(const std::string& text) override;
    std::string caption() const override;
    void setColour(demo::Colour colour) override;
    // The caption's colour, as the window sets it once for the boxes.
    void setTextColour(demo::Rgb colour);

private:
    void describe();

    QLabel* label;
    Kind kind;
    demo::Colour shown = demo::Colour::Idle;
};

class ButtonView : public demo::Button {
public:
    explicit ButtonView(QWidget* button) : button(button) {}
    void setEnabled(bool enabled) override;
    bool isEnabled() const override;

private:
    QWidget* button;
};

// The window's one-second timer. On when switched on, even when the system timer failed to
// start; switching on a running one does nothing (IntervalTimer::start() would restart it),
// switching on a stopped one starts a fresh full interval.
class TimerView : public demo::Timer {
public:
    explicit TimerView(IntervalTimer* timer) : timer(timer) {}
    void switchOn() override;
    void switchOff() override;
    bool isOn() const override { return on; }

private:
    IntervalTimer* timer;
    bool on = false;
};

// The system clipboard as Unicode text.
class SystemClipboard : public demo::Clipboard {
public:
    void setText(const std::string& text) override;
};

// The screen's vertical scroll bar. While the text fits, the box sets the page step to its line
// count on every line added or removed; the slider fills the groove whatever that step is, so the
// bar repaints (with everything behind it) only when its range changes.
class ScreenScrollBar : public QScrollBar {
public:
    ScreenScrollBar() : QScrollBar(Qt::Vertical) {}

protected:
    void sliderChange(SliderChange change) override;
};

// Shows the screen's lines in its text box (Memo1), the caret at the end as after an edit. The
// screen only ever grows at its end or is cleared, so the box takes just the new text where it
// can rather than laying out everything again.
class ScreenBox : public demo::ScreenView {
public:
    explicit ScreenBox(QPlainTextEdit* memo) : memo(memo) {}
    void showText(const std::string& text) override;

private:
    QPlainTextEdit* memo;
    std::string shown;
};
