#pragma once

// The engine on the shared stand-ins of doubles.h, so that it runs without a display. The screen
// is the real Screen.

#include "doubles.h"
#include "engine.h"
#include "modes.h"

#include <string>

namespace demo {

// Lets tests put the step number where the program itself never does.
struct EngineProbe {
    static void setNextStep(Engine& engine, int step) { engine.NextStep = step; }
};

} // namespace demo

namespace rig {

using demo::Colour;
using doubles::FakeButton;
using doubles::FakeClipboard;
using doubles::FakeLabel;
using doubles::FakeTimer;
using doubles::RecordingRandom;

using modes::Mode;

// Everything that can reach the engine: the buttons' clicks, the timer's tick, the window's keys.
enum class Event { Start, Next, Stop, Auto, Pause, Tick, F5, F6, F7, F8, CtrlC, Count };

// Delivers an event to the handler the window gives it to.
inline void deliver(demo::Engine& engine, Event e) {
    switch (e) {
    case Event::Start:
        return engine.bbStartClick();
    case Event::Next:
        return engine.bbNextClick();
    case Event::Stop:
        return engine.bbStopClick();
    case Event::Auto:
        return engine.bbAutoClick();
    case Event::Pause:
        return engine.bbPauseAutoClick();
    case Event::Tick:
        return engine.Timer1Timer();
    case Event::F5:
        return engine.aStartExecute();
    case Event::F6:
        return engine.AStopExecute();
    case Event::F7:
        return engine.aAutoExecute();
    case Event::F8:
        return engine.aNextExecute();
    case Event::CtrlC:
        return engine.ACopyCodeExecute();
    case Event::Count:
        return;
    }
}

// The window as the engine sees it, freshly created: FormCreate has run.
struct Rig : doubles::FakeControls {
    demo::Screen screen;
    FakeTimer Timer1;
    FakeClipboard clipboard;
    RecordingRandom random;
    demo::Engine engine;

    explicit Rig(std::uint64_t seed = 20261215)
        : random(seed), engine(demo::Surroundings{*this, screen, Timer1, clipboard, random}) {
        engine.FormCreate();
    }

    // The listing line shown yellow; 0 when none; -1 when a line is neither white nor yellow or
    // more than one is yellow.
    int highlighted() const {
        int found = 0;
        for (int n = 1; n <= demo::kListingLines; ++n) {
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
        const Mode shown = modes::shownBy(bbStart.enabled, bbNext.enabled, bbStop.enabled,
                                          bbAuto.enabled, bbPauseAuto.enabled);
        const bool automatic = engine.isAuto() && Timer1.on;
        const bool manual = !engine.isAuto() && !Timer1.on;
        if ((shown == Mode::Automatic && automatic) ||
            ((shown == Mode::Idle || shown == Mode::Manual) && manual)) {
            return shown;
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
        for (int n = 1; n <= demo::kListingLines; ++n) {
            label(code[n]);
        }
        for (int i = 1; i <= demo::kArraySize; ++i) {
            label(cell[i]);
        }
        label(xx);
        label(lSum);
        for (const FakeButton* b : {&bbStart, &bbNext, &bbStop, &bbAuto, &bbPauseAuto}) {
            s += b->enabled ? '1' : '0';
        }
        s += Timer1.on ? " on" : " off";
        s += " auto=" + std::to_string(engine.isAuto());
        s += " next=" + std::to_string(engine.nextStep());
        s += " screen=" + screen.text();
        return s;
    }
};

} // namespace rig

Q_DECLARE_METATYPE(rig::Event)
