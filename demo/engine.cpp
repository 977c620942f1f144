/*
 * Executes a small demonstrated program one statement at a time and shows each statement's effect
 * on labels and an output screen. NextStep is the program counter: RunStep performs the step it
 * names, then stores the one to follow. The button handlers and the timer tick all lead into
 * RunStep, and Auto decides whether a step arms the timer for another. FormCreate has to run
 * first, because the steps dereference the label and button pointers it binds without checking
 * them.
 */
#include "engine.h"

#include "listing.h"

#include <cstdio>
#include <stdexcept>

namespace demo {

namespace {

constexpr int kRandomRange = 4;

std::string plain(int value) {
    return std::to_string(value);
}

// Matches the listing's m[x]:5 by right-aligning in five columns, so 3 becomes four blanks and
// "3". A longer number is not cut.
std::string padded5(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%5d", value);
    return text;
}

// Turns a missing label into an exception while FormCreate binds, so later code can use the
// pointers without null checks.
Label* labelOrThrow(Controls& controls, const std::string& name) {
    Label* label = controls.findLabel(name);
    if (label == nullptr) {
        throw std::logic_error("the window has no label named " + name);
    }
    return label;
}

Button* buttonOrThrow(Controls& controls, const char* name) {
    Button* button = controls.findButton(name);
    if (button == nullptr) {
        throw std::logic_error(std::string("the window has no button named ") + name);
    }
    return button;
}

} // namespace

std::string cannotOpenClipboard(std::string_view systemText) {
    std::string message = "Cannot open clipboard: ";
    message += systemText;
    return message;
}

Engine::Engine(const Surroundings& surroundings) : w(surroundings) {}

void Engine::FormCreate() {
    for (const DisplayElement& element : displayElements()) {
        Label* label = labelOrThrow(w.controls, element.name);
        // The element's number is used directly as the index, so slot 0 of both arrays stays null
        // and loops over them start at 1.
        const auto n = static_cast<std::size_t>(element.number);
        switch (element.kind) {
        case ElementKind::Line:
            codem[n] = label;
            break;
        case ElementKind::Cell:
            mm[n] = label;
            break;
        case ElementKind::Value:
            (element.name == "xx" ? xx : lSum) = label;
            break;
        }
    }
    bbStart = buttonOrThrow(w.controls, buttons::kStart);
    bbNext = buttonOrThrow(w.controls, buttons::kNext);
    bbStop = buttonOrThrow(w.controls, buttons::kStop);
    bbAuto = buttonOrThrow(w.controls, buttons::kAuto);
    bbPauseAuto = buttonOrThrow(w.controls, buttons::kPauseAuto);
    NextStep = 0;
    bbStart->setEnabled(true);
    bbNext->setEnabled(false);
    bbStop->setEnabled(false);
    bbPauseAuto->setEnabled(false);
}

// Repaints every line on each call, which leaves at most one yellow. Passing 0 matches no line and
// clears the highlight.
void Engine::HighlightLine(int n) {
    for (int i = 1; i <= kListingLines; ++i) {
        codem[static_cast<std::size_t>(i)]->setColour(i == n ? Colour::Yellow : Colour::White);
    }
}

// Yellow marks a written cell and light orange a read one. With n = 0 no cell matches, so all turn
// idle and the flag has no effect.
void Engine::MarkArrayCell(int n, bool written) {
    const Colour mark = written ? Colour::Yellow : Colour::LightOrange;
    for (int i = 1; i <= kArraySize; ++i) {
        mm[static_cast<std::size_t>(i)]->setColour(i == n ? mark : Colour::Idle);
    }
}

// Step 0 clears the screen and the array, 1 to 3 fill it, 4 to 6 print it, 7 and 8 end the line
// and zero sum, 9 to 11 add up, 12 prints the total and 13 stops. A loop's head is two steps, one
// that sets x to 1 and one that increments and tests it.
void Engine::RunStep() {
    const auto cell = [this](int i) -> Label& { return *mm[static_cast<std::size_t>(i)]; };
    const auto value = [this](int i) -> int& { return m[static_cast<std::size_t>(i)]; };

    switch (NextStep) {
    case 0:
        w.screen.clear();
        for (int i = 1; i <= kArraySize; ++i) {
            value(i) = 0;
        }
        MarkArrayCell(0, true);
        HighlightLine(6);
        NextStep = 1;
        break;
    case 1:
        HighlightLine(7);
        x = 1;
        xx->setCaption(plain(x));
        xx->setColour(Colour::Yellow);
        NextStep = 2;
        break;
    case 2:
        HighlightLine(8);
        // next(4) yields 0 to 3, so the cell receives 2 to 5, as random(4)+2 in the listing does.
        value(x) = w.random.next(kRandomRange) + 2;
        cell(x).setCaption(plain(value(x)));
        xx->setColour(Colour::Idle);
        MarkArrayCell(x, true);
        NextStep = 3;
        break;
    case 3:
        HighlightLine(7);
        x = x + 1;
        MarkArrayCell(0, true);
        xx->setCaption(plain(x));
        xx->setColour(Colour::Yellow);
        // After the fifth cell x becomes 6 and the loop is left, so 6 is shown in the box but does
        // not index the array.
        NextStep = x > kArraySize ? 4 : 2;
        break;
    case 4:
        HighlightLine(9);
        x = 1;
        xx->setCaption(plain(x));
        xx->setColour(Colour::Yellow);
        NextStep = 5;
        break;
    case 5: {
        // The first step 5 of a run meets an empty screen: line -1 reads as empty and replacing it
        // makes the first line.
        const int last = w.screen.count() - 1;
        // The line is copied before editing because the view returned by line() holds only until
        // the screen changes. Values 3 and 5 build up as "    3    5".
        scratch.assign(w.screen.line(last));
        scratch += padded5(value(x));
        w.screen.replaceLine(last, scratch);
        xx->setColour(Colour::Idle);
        MarkArrayCell(x, false);
        HighlightLine(10);
        NextStep = 6;
        break;
    }
    case 6:
        x = x + 1;
        HighlightLine(9);
        MarkArrayCell(0, true);
        xx->setCaption(plain(x));
        xx->setColour(Colour::Yellow);
        NextStep = x > kArraySize ? 7 : 5;
        break;
    // The writeln leaves the screen text alone; the line break appears when step 12 calls addLine
    // on the unfinished line of values.
    case 7:
        HighlightLine(11);
        xx->setColour(Colour::Idle);
        NextStep = 8;
        break;
    case 8:
        HighlightLine(12);
        sum = 0;
        lSum->setCaption("0");
        lSum->setColour(Colour::Yellow);
        NextStep = 9;
        break;
    case 9:
        HighlightLine(13);
        lSum->setColour(Colour::Idle);
        x = 1;
        xx->setCaption(plain(x));
        xx->setColour(Colour::Yellow);
        NextStep = 10;
        break;
    case 10:
        HighlightLine(14);
        sum = value(x) + sum;
        lSum->setCaption(plain(sum));
        xx->setColour(Colour::Idle);
        lSum->setColour(Colour::Yellow);
        MarkArrayCell(x, false);
        NextStep = 11;
        break;
    case 11:
        HighlightLine(13);
        x = x + 1;
        MarkArrayCell(0, true);
        lSum->setColour(Colour::Idle);
        xx->setCaption(plain(x));
        xx->setColour(Colour::Yellow);
        NextStep = x > kArraySize ? 12 : 10;
        break;
    case 12:
        HighlightLine(15);
        xx->setColour(Colour::Idle);
        lSum->setColour(Colour::LightOrange);
        w.screen.addLine("Сумма = " + plain(sum));
        NextStep = 13;
        break;
    case 13:
        // bbStopClick has already reset the run, so this returns without reaching the timer code
        // below.
        bbStopClick();
        return;
    default:
        return; // no such step
    }
    // Arming the timer after the step gives each automatic step a full interval before the next
    // one.
    if (Auto) {
        w.timer.switchOn();
    }
}

void Engine::bbStartClick() {
    bbStart->setEnabled(false);
    bbNext->setEnabled(true);
    bbStop->setEnabled(true);
    bbAuto->setEnabled(false);
    bbPauseAuto->setEnabled(true);
    // Both fields are set before RunStep, which reads them: the run begins at step 0 and leaves
    // the timer off.
    Auto = false;
    NextStep = 0;
    RunStep();
}

void Engine::bbNextClick() {
    RunStep();
}

void Engine::bbAutoClick() {
    bbStart->setEnabled(false);
    bbNext->setEnabled(false);
    bbStop->setEnabled(true);
    bbAuto->setEnabled(false);
    bbPauseAuto->setEnabled(true);
    Auto = true;
    NextStep = 0;
    RunStep();
    w.timer.switchOn();
}

// Toggles between automatic and manual stepping without touching NextStep, so the run goes on from
// where it stood. It also turns a run begun with bbStartClick automatic; the next step then comes
// with the first tick.
void Engine::bbPauseAutoClick() {
    if (Auto) {
        Auto = false;
        if (w.timer.isOn()) {
            w.timer.switchOff();
        }
        bbNext->setEnabled(true);
    } else {
        bbNext->setEnabled(false);
        Auto = true;
        w.timer.switchOn();
    }
}

// Reached from the button, the keyboard command or step 13. The output stays on the screen, with
// the closing message added, until step 0 of the next run clears it.
void Engine::bbStopClick() {
    w.timer.switchOff();
    Auto = false;
    NextStep = 0;
    HighlightLine(0);
    MarkArrayCell(0, true);
    xx->setColour(Colour::Idle);
    xx->setCaption("?!");
    lSum->setColour(Colour::Idle);
    lSum->setCaption("?!");
    for (int i = 1; i <= kArraySize; ++i) {
        mm[static_cast<std::size_t>(i)]->setCaption("?!");
    }
    bbStart->setEnabled(true);
    bbNext->setEnabled(false);
    bbStop->setEnabled(false);
    bbAuto->setEnabled(true);
    bbPauseAuto->setEnabled(false);
    w.screen.addLine("Программа закончена...");
}

void Engine::Timer1Timer() {
    // Switched off first so that RunStep starts a fresh interval if Auto is still set. If the step
    // throws, the timer stays off.
    w.timer.switchOff();
    RunStep();
}

// The keyboard commands consult the button's enabled state, so a key does nothing in a mode that
// disables its button.
void Engine::aStartExecute() {
    if (bbStart->isEnabled()) {
        bbStartClick();
    }
}

void Engine::aNextExecute() {
    if (bbNext->isEnabled()) {
        bbNextClick();
    }
}

void Engine::AStopExecute() {
    if (bbStop->isEnabled()) {
        bbStopClick();
    }
}

void Engine::aAutoExecute() {
    if (bbAuto->isEnabled()) {
        bbAutoClick();
    }
}

// Reads the captions from the bound labels, not from listingLine, so the copy matches what the
// window displays.
std::string Engine::listingText() const {
    std::string text;
    for (int i = 1; i <= kListingLines; ++i) {
        text += codem[static_cast<std::size_t>(i)]->caption();
        text += "\r\n";
    }
    return text;
}

void Engine::ACopyCodeExecute() {
    w.clipboard.setText(listingText());
}

} // namespace demo
