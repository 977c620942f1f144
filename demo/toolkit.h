#pragma once

// What the engine needs of the window and the desktop. The window implements these with its
// widgets; the engine holds references and owns none of what is behind them.

#include "colour.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace demo {

// A failure of the desktop toolkit (clipboard, timer). It ends the command that met it; what the
// command did before stays done, and the window's error report shows the message.
class ToolkitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The messages the toolkit's failures carry.
std::string cannotOpenClipboard(std::string_view systemText);
inline constexpr const char* kOutOfSystemResources = "Out of system resources";
inline constexpr const char* kNotEnoughTimers = "Not enough timers available";

// A listing line, an array cell, or the box of x or sum. Captions are UTF-8.
class Label {
public:
    virtual ~Label() = default;
    virtual void setCaption(const std::string& text) = 0;
    virtual std::string caption() const = 0;
    virtual void setColour(Colour colour) = 0;
};

class Button {
public:
    virtual ~Button() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
};

// An interval timer of one second. switchOn() on a running timer changes nothing; on a stopped
// one it starts a fresh full interval. switchOff() discards the interval under way. When the
// timer cannot start it still counts as on and throws ToolkitError(kNotEnoughTimers).
class Timer {
public:
    virtual ~Timer() = default;
    virtual void switchOn() = 0;
    virtual void switchOff() = 0;
    virtual bool isOn() const = 0;
};

// Replaces the clipboard's content with Unicode text (UTF-8 here). Throws ToolkitError.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const std::string& text) = 0;
};

// A uniform integer in 0..range-1.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int next(int range) = 0;
};

// The window's labels and buttons, found by their object names ("m3", "code12", "bbStart", the
// names of elements.h); nullptr if the window has none of that name.
class Controls {
public:
    virtual ~Controls() = default;
    virtual Label* findLabel(std::string_view name) = 0;
    virtual Button* findButton(std::string_view name) = 0;
};

} // namespace demo
