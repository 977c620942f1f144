#pragma once

// Stand-ins for the window's widgets, so that the engine runs without a display. The screen is
// the real Screen; labels, buttons, timer and clipboard record what the engine asks of them.

#include "engine.h"
#include "listing.h"
#include "random.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace demo {

// Lets tests put the step number where the program itself never does.
struct EngineProbe {
    static void setNextStep(Engine& engine, int step) { engine.NextStep = step; }
};

} // namespace demo

namespace rig {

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
        on = true; // counts as on even when it cannot start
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
    std::string text = "what was there before";
    Failure failure = Failure::None;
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

enum class Mode { Idle, Manual, Automatic, None };

// The window as the engine sees it, freshly created: FormCreate has run.
struct Rig : demo::LabelFinder {
    FakeLabel code[17];
    FakeLabel cell[6];
    FakeLabel xx, lSum;
    demo::Screen Memo1;
    FakeButton bbStart, bbNext, bbStop, bbAuto, bbPauseAuto;
    FakeTimer Timer1;
    FakeClipboard clipboard;
    RecordingRandom random;
    std::map<std::string, demo::Label*> byName;
    demo::Engine engine;

    explicit Rig(std::uint64_t seed = 20261215)
        : random(seed), engine(demo::Widgets{*this, xx, lSum, Memo1, bbStart, bbNext, bbStop,
                                             bbAuto, bbPauseAuto, Timer1, clipboard, random}) {
        for (int n = 1; n <= 16; ++n) {
            code[n].text = std::string(demo::listingLine(n));
            code[n].colour = Colour::White;
            byName["code" + std::to_string(n)] = &code[n];
        }
        for (int i = 1; i <= 5; ++i) {
            cell[i].text = "?!";
            byName["m" + std::to_string(i)] = &cell[i];
        }
        xx.text = "?!";
        lSum.text = "?!";
        byName["xx"] = &xx;
        byName["lSum"] = &lSum;
        engine.FormCreate();
    }

    demo::Label* findLabel(std::string_view name) override {
        auto it = byName.find(std::string(name));
        return it == byName.end() ? nullptr : it->second;
    }

    // The listing line shown yellow; 0 when none; -1 when a line is neither white nor yellow or
    // more than one is yellow.
    int highlighted() const {
        int found = 0;
        for (int n = 1; n <= 16; ++n) {
            if (code[n].colour == Colour::Yellow) {
                if (found != 0) {
                    return -1;
                }
                found = n;
            } else if (code[n].colour != Colour::White) {
                return -1;
            }
        }
        return found;
    }

    // The run control's mode as the buttons, Auto and the timer show it.
    Mode mode() const {
        const bool a = engine.Auto;
        const bool t = Timer1.on;
        if (bbStart.enabled && !bbNext.enabled && !bbStop.enabled && bbAuto.enabled &&
            !bbPauseAuto.enabled && !a && !t) {
            return Mode::Idle;
        }
        if (!bbStart.enabled && bbNext.enabled && bbStop.enabled && !bbAuto.enabled &&
            bbPauseAuto.enabled && !a && !t) {
            return Mode::Manual;
        }
        if (!bbStart.enabled && !bbNext.enabled && bbStop.enabled && !bbAuto.enabled &&
            bbPauseAuto.enabled && a && t) {
            return Mode::Automatic;
        }
        return Mode::None;
    }

    // Everything the learner could see or the run could depend on, for "changes nothing".
    std::string snapshot() const {
        std::string s;
        const auto label = [&s](const FakeLabel& l) {
            s += l.text;
            s += '/';
            s += std::to_string(static_cast<int>(l.colour));
            s += ';';
        };
        for (int n = 1; n <= 16; ++n) {
            label(code[n]);
        }
        for (int i = 1; i <= 5; ++i) {
            label(cell[i]);
        }
        label(xx);
        label(lSum);
        for (const FakeButton* b : {&bbStart, &bbNext, &bbStop, &bbAuto, &bbPauseAuto}) {
            s += b->enabled ? '1' : '0';
        }
        s += Timer1.on ? " on" : " off";
        s += " auto=" + std::to_string(engine.Auto);
        s += " next=" + std::to_string(engine.nextStep());
        s += " screen=" + Memo1.text();
        return s;
    }
};

} // namespace rig
