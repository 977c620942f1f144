#pragma once

// The demonstration engine: the demonstrated program's variables, the step machine that executes
// its listing one statement per RunStep, and the run control that turns clicks, keys and timer
// ticks into steps. It touches the window only through the interfaces of toolkit.h and the
// Screen; the window owns one Engine and forwards its events to the handlers below.

#include "elements.h"
#include "listing.h"
#include "screen.h"
#include "toolkit.h"

#include <array>
#include <string>

namespace demo {

// What the engine acts on: the window's labels and buttons, found by name; the screen; and the
// desktop's timer, clipboard and random source. Each has a type of its own, so that none can be
// given in another's place.
struct Surroundings {
    Controls& controls;
    Screen& screen;
    Timer& timer;
    Clipboard& clipboard;
    RandomSource& random;
};

// The engine's state is its own: the window and the tests read it through the accessors below
// and change it only through the handlers.
class Engine {
public:
    explicit Engine(const Surroundings& surroundings);

    // Binds the labels and buttons by the names of elements.h and puts the run control into idle
    // mode; every other handler needs it done. Throws std::logic_error when the window lacks one
    // of them.
    void FormCreate();

    // Step machine.
    void RunStep();
    void HighlightLine(int n);
    void MarkArrayCell(int n, bool written);

    // Run control: the buttons, the timer's tick and the keyboard commands.
    void bbStartClick();
    void bbNextClick();
    void bbStopClick();
    void bbAutoClick();
    void bbPauseAutoClick();
    void Timer1Timer();
    void aStartExecute();
    void aNextExecute();
    void AStopExecute();
    void aAutoExecute();
    void ACopyCodeExecute();

    // The listing as copied: sixteen lines, each ended by CR LF.
    std::string listingText() const;

    int nextStep() const { return NextStep; }
    bool isAuto() const { return Auto; }

private:
    friend struct EngineProbe; // lets tests put NextStep outside its range

    Surroundings w;
    std::array<Label*, kArraySize + 1> mm{};       // mm[1..5] show m[1..5]
    std::array<Label*, kListingLines + 1> codem{}; // codem[1..16] show listing lines 1..16
    Label* xx = nullptr;
    Label* lSum = nullptr;
    Button* bbStart = nullptr;
    Button* bbNext = nullptr;
    Button* bbStop = nullptr;
    Button* bbAuto = nullptr;
    Button* bbPauseAuto = nullptr;

    bool Auto = false;
    int NextStep = 0;
    std::array<int, kArraySize + 1> m{}; // m[1..5]
    int x = 0;
    int sum = 0;
    std::string scratch; // reused, so that a step allocates nothing once the run is warm
};

} // namespace demo
