#pragma once

// Stand-ins for the window and the desktop, for the engine's tests, the window's tests and the
// engine's benchmark. Standard C++ only. Labels, buttons, timer and clipboard keep what the
// engine asks of them; the timer and the clipboard can be told to fail as the desktop's do.

#include "elements.h"
#include "listing.h"
#include "random.h"
#include "toolkit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace doubles {

using demo::Colour;

struct FakeLabel : demo::Label {
    std::string text;
    Colour colour = Colour::Idle;
    void setCaption(const std::string& t) override { text = t; }
    std::string caption() const override { return text; }
    void setColour(Colour c) override { colour = c; }
};

struct FakeButton : demo::Button {
    bool enabled = true; // as the layout has them before the window's creation handler runs
    void setEnabled(bool e) override { enabled = e; }
    bool isEnabled() const override { return enabled; }
};

// On and off as the window's timer is; the test delivers the ticks itself. With failToStart it
// is a timer the system cannot start: it counts as on all the same.
struct FakeTimer : demo::Timer {
    bool on = false;
    bool failToStart = false;
    int switchOnCalls = 0;
    int freshStarts = 0; // switch-ons that began a new interval
    void switchOn() override {
        ++switchOnCalls;
        if (on) {
            return;
        }
        on = true;
        ++freshStarts;
        if (failToStart) {
            throw demo::ToolkitError(demo::kNotEnoughTimers);
        }
    }
    void switchOff() override { on = false; }
    bool isOn() const override { return on; }
};

struct FakeClipboard : demo::Clipboard {
    enum class Failure { None, CannotOpen, RefusesText };
    explicit FakeClipboard(Failure failure = Failure::None) : failure(failure) {}
    std::string text = "what was there before";
    Failure failure;
    void setText(const std::string& t) override {
        switch (failure) {
        case Failure::None:
            text = t;
            return;
        case Failure::CannotOpen:
            throw demo::ToolkitError(demo::cannotOpenClipboard("Access is denied."));
        case Failure::RefusesText:
            text.clear();
            throw demo::ToolkitError(demo::kOutOfSystemResources);
        }
    }
};

// Records every value it hands out.
struct RecordingRandom : demo::RandomSource {
    explicit RecordingRandom(std::uint64_t seed) : source(seed) {}
    int next(int range) override {
        ranges.push_back(range);
        values.push_back(source.next(range));
        return values.back();
    }
    demo::SeededRandom source;
    std::vector<int> ranges;
    std::vector<int> values;
};

// The window's labels and buttons as its layout has them before the creation handler runs: the
// listing in white, "?!" in the boxes, every button enabled.
struct FakeControls : demo::Controls {
    FakeLabel code[demo::kListingLines + 1]; // code[1..16]
    FakeLabel cell[demo::kArraySize + 1];    // cell[1..5]
    FakeLabel xx, lSum;
    FakeButton bbStart, bbNext, bbStop, bbAuto, bbPauseAuto;

    FakeControls() {
        for (int n = 1; n <= demo::kListingLines; ++n) {
            code[n].text = std::string(demo::listingLine(n));
            code[n].colour = Colour::White;
        }
        for (int i = 1; i <= demo::kArraySize; ++i) {
            cell[i].text = "?!";
        }
        xx.text = "?!";
        lSum.text = "?!";
    }

    demo::Label* findLabel(std::string_view name) override {
        for (const demo::DisplayElement& element : demo::displayElements()) {
            if (element.name != name) {
                continue;
            }
            switch (element.kind) {
            case demo::ElementKind::Line:
                return &code[element.number];
            case demo::ElementKind::Cell:
                return &cell[element.number];
            case demo::ElementKind::Value:
                return name == "xx" ? &xx : &lSum;
            }
        }
        return nullptr;
    }

    demo::Button* findButton(std::string_view name) override {
        namespace b = demo::buttons;
        return name == b::kStart       ? &bbStart
               : name == b::kNext      ? &bbNext
               : name == b::kStop      ? &bbStop
               : name == b::kAuto      ? &bbAuto
               : name == b::kPauseAuto ? &bbPauseAuto
                                       : nullptr;
    }
};

} // namespace doubles
