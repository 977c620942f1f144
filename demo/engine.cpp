#include "engine.h"

#include "listing.h"

#include <cstdio>
#include <stdexcept>

namespace demo {

namespace {

constexpr int kArraySize = 5;
constexpr int kRandomRange = 4;

std::string plain(int value) {
    return std::to_string(value);
}

std::string padded5(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%5d", value);
    return text;
}

Label& findOrThrow(LabelFinder& finder, const std::string& name) {
    Label* label = finder.findLabel(name);
    if (label == nullptr) {
        throw std::logic_error("the window has no label named " + name);
    }
    return *label;
}

} // namespace

std::string cannotOpenClipboard(std::string_view systemText) {
    std::string message = "Cannot open clipboard: ";
    message += systemText;
    return message;
}

Engine::Engine(const Widgets& widgets) : w(widgets) {}

void Engine::FormCreate() {
    for (int i = 1; i <= kArraySize; ++i) {
        mm[static_cast<std::size_t>(i)] = &findOrThrow(w.finder, numberedName("m", i));
    }
    for (int j = 1; j <= kListingLines; ++j) {
        codem[static_cast<std::size_t>(j)] = &findOrThrow(w.finder, numberedName("code", j));
    }
    NextStep = 0;
    w.bbStart.setEnabled(true);
    w.bbNext.setEnabled(false);
    w.bbStop.setEnabled(false);
    w.bbPauseAuto.setEnabled(false);
}

void Engine::HighlightLine(int n) {
    for (int i = 1; i <= kListingLines; ++i) {
        codem[static_cast<std::size_t>(i)]->setColour(i == n ? Colour::Yellow : Colour::White);
    }
}

void Engine::MarkArrayCell(int n, bool written) {
    const Colour mark = written ? Colour::Yellow : Colour::LightOrange;
    for (int i = 1; i <= kArraySize; ++i) {
        mm[static_cast<std::size_t>(i)]->setColour(i == n ? mark : Colour::Idle);
    }
}

void Engine::RunStep() {
    const auto cell = [this](int i) -> Label& { return *mm[static_cast<std::size_t>(i)]; };
    const auto value = [this](int i) -> int& { return m[static_cast<std::size_t>(i)]; };

    switch (NextStep) {
    case 0:
        w.Memo1.clear();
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
        w.xx.setCaption(plain(x));
        w.xx.setColour(Colour::Yellow);
        NextStep = 2;
        break;
    case 2:
        HighlightLine(8);
        value(x) = w.random.next(kRandomRange) + 2;
        cell(x).setCaption(plain(value(x)));
        w.xx.setColour(Colour::Idle);
        MarkArrayCell(x, true);
        NextStep = 3;
        break;
    case 3:
        HighlightLine(7);
        x = x + 1;
        MarkArrayCell(0, true);
        w.xx.setCaption(plain(x));
        w.xx.setColour(Colour::Yellow);
        NextStep = x > kArraySize ? 4 : 2;
        break;
    case 4:
        HighlightLine(9);
        x = 1;
        w.xx.setCaption(plain(x));
        w.xx.setColour(Colour::Yellow);
        NextStep = 5;
        break;
    case 5: {
        // The first step 5 of a run meets an empty screen: line -1 reads as empty and replacing it
        // makes the first line.
        const int last = w.Memo1.count() - 1;
        scratch.assign(w.Memo1.line(last));
        scratch += padded5(value(x));
        w.Memo1.replaceLine(last, scratch);
        w.xx.setColour(Colour::Idle);
        MarkArrayCell(x, false);
        HighlightLine(10);
        NextStep = 6;
        break;
    }
    case 6:
        x = x + 1;
        HighlightLine(9);
        MarkArrayCell(0, true);
        w.xx.setCaption(plain(x));
        w.xx.setColour(Colour::Yellow);
        NextStep = x > kArraySize ? 7 : 5;
        break;
    case 7:
        HighlightLine(11);
        w.xx.setColour(Colour::Idle);
        NextStep = 8;
        break;
    case 8:
        HighlightLine(12);
        sum = 0;
        w.lSum.setCaption("0");
        w.lSum.setColour(Colour::Yellow);
        NextStep = 9;
        break;
    case 9:
        HighlightLine(13);
        w.lSum.setColour(Colour::Idle);
        x = 1;
        w.xx.setCaption(plain(x));
        w.xx.setColour(Colour::Yellow);
        NextStep = 10;
        break;
    case 10:
        HighlightLine(14);
        sum = value(x) + sum;
        w.lSum.setCaption(plain(sum));
        w.xx.setColour(Colour::Idle);
        w.lSum.setColour(Colour::Yellow);
        MarkArrayCell(x, false);
        NextStep = 11;
        break;
    case 11:
        HighlightLine(13);
        x = x + 1;
        MarkArrayCell(0, true);
        w.lSum.setColour(Colour::Idle);
        w.xx.setCaption(plain(x));
        w.xx.setColour(Colour::Yellow);
        NextStep = x > kArraySize ? 12 : 10;
        break;
    case 12:
        HighlightLine(15);
        w.xx.setColour(Colour::Idle);
        w.lSum.setColour(Colour::LightOrange);
        w.Memo1.addLine("Сумма = " + plain(sum));
        NextStep = 13;
        break;
    case 13:
        bbStopClick();
        return;
    default:
        return; // no such step
    }
    if (Auto) {
        w.Timer1.switchOn();
    }
}

void Engine::bbStartClick() {
    w.bbStart.setEnabled(false);
    w.bbNext.setEnabled(true);
    w.bbStop.setEnabled(true);
    w.bbAuto.setEnabled(false);
    w.bbPauseAuto.setEnabled(true);
    Auto = false;
    NextStep = 0;
    RunStep();
}

void Engine::bbNextClick() {
    RunStep();
}

void Engine::bbAutoClick() {
    w.bbStart.setEnabled(false);
    w.bbNext.setEnabled(false);
    w.bbStop.setEnabled(true);
    w.bbAuto.setEnabled(false);
    w.bbPauseAuto.setEnabled(true);
    Auto = true;
    NextStep = 0;
    RunStep();
    w.Timer1.switchOn();
}

void Engine::bbPauseAutoClick() {
    if (Auto) {
        Auto = false;
        if (w.Timer1.isOn()) {
            w.Timer1.switchOff();
        }
        w.bbNext.setEnabled(true);
    } else {
        w.bbNext.setEnabled(false);
        Auto = true;
        w.Timer1.switchOn();
    }
}

void Engine::bbStopClick() {
    w.Timer1.switchOff();
    Auto = false;
    NextStep = 0;
    HighlightLine(0);
    MarkArrayCell(0, true);
    w.xx.setColour(Colour::Idle);
    w.xx.setCaption("?!");
    w.lSum.setColour(Colour::Idle);
    w.lSum.setCaption("?!");
    for (int i = 1; i <= kArraySize; ++i) {
        mm[static_cast<std::size_t>(i)]->setCaption("?!");
    }
    w.bbStart.setEnabled(true);
    w.bbNext.setEnabled(false);
    w.bbStop.setEnabled(false);
    w.bbAuto.setEnabled(true);
    w.bbPauseAuto.setEnabled(false);
    w.Memo1.addLine("Программа закончена...");
}

void Engine::Timer1Timer() {
    w.Timer1.switchOff();
    RunStep();
}

void Engine::aStartExecute() {
    if (w.bbStart.isEnabled()) {
        bbStartClick();
    }
}

void Engine::aNextExecute() {
    if (w.bbNext.isEnabled()) {
        bbNextClick();
    }
}

void Engine::AStopExecute() {
    if (w.bbStop.isEnabled()) {
        bbStopClick();
    }
}

void Engine::aAutoExecute() {
    if (w.bbAuto.isEnabled()) {
        bbAutoClick();
    }
}

std::string Engine::listingText() {
    std::string text;
    for (int i = 1; i <= kListingLines; ++i) {
        text += findOrThrow(w.finder, numberedName("code", i)).caption();
        text += "\r\n";
    }
    return text;
}

void Engine::ACopyCodeExecute() {
    w.clipboard.setText(listingText());
}

} // namespace demo
