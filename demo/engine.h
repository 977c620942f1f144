#pragma once

// The demonstration engine: the demonstrated program's variables, the step machine that executes
// its listing one statement per RunStep, and the run control that turns clicks, keys and timer
// ticks into steps. It touches the window only through the interfaces of toolkit.h and the
// Screen; the window owns one Engine and forwards its events to the handlers below.

#include "screen.h"
#include "toolkit.h"

#include <array>
#include <string>

namespace demo {

// The window's display elements and services that the engine acts on.
struct Widgets {
    LabelFinder& finder;
    Label& xx;
    Label& lSum;
    Screen& Memo1;
    Button& bbStart;
    Button& bbNext;
    Button& bbStop;
    Button& bbAuto;
    Button& bbPauseAuto;
    Timer& Timer1;
    Clipboard& clipboard;
    RandomSource& random;
};

class Engine {
public:
    explicit Engine(const Widgets& widgets);

    // Binds mm and codem by name and puts the run control into idle mode. Throws
    // std::logic_error when the window lacks one of the named labels.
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
    std::string listingText();

    int nextStep() const { return NextStep; }

    std::array<Label*, 6> mm{};     // mm[1..5] show m[1..5]
    std::array<Label*, 17> codem{}; // codem[1..16] show listing lines 1..16
    bool Auto = false;

private:
    friend struct EngineProbe; // lets tests put NextStep outside its range

    Widgets w;
    int NextStep = 0;
    std::array<int, 6> m{}; // m[1..5]
    int x = 0;
    int sum = 0;
    std::string scratch; // reused, so that a step allocates nothing once the run is warm
};

} // namespace demo
