#include "narration.h"

#include "listing.h"

#include <algorithm>

namespace demo {

class Narration::WatchedLabel : public Label {
public:
    WatchedLabel(Narration& narration, Label& shown, const DisplayElement& element)
        : narration(narration), shown(shown), element(element) {}

    void setCaption(const std::string& text) override { shown.setCaption(text); }
    std::string caption() const override { return shown.caption(); }
    void setColour(Colour colour) override {
        shown.setColour(colour);
        narration.noteColour(*this, colour);
    }

    const DisplayElement& what() const { return element; }

private:
    Narration& narration;
    Label& shown;
    const DisplayElement& element;
};

class Narration::WatchedScreen : public ScreenView {
public:
    WatchedScreen(Narration& narration, ScreenView* shown) : narration(narration), shown(shown) {}
    void showText(const std::string& text) override {
        if (shown != nullptr) {
            shown->showText(text);
        }
        narration.screenNow = text;
    }

private:
    Narration& narration;
    ScreenView* shown;
};

namespace {

// A listing line as said: its text without the indent and the closing semicolon.
std::string statementText(int line) {
    std::string text(listingLine(line));
    const auto first = text.find_first_not_of(' ');
    text.erase(0, first == std::string::npos ? text.size() : first);
    while (!text.empty() && (text.back() == ' ' || text.back() == ';')) {
        text.pop_back();
    }
    return text;
}

// The screen's new lines as said: each without its blanks, in order.
std::string outputText(const std::string& added) {
    std::string said;
    std::size_t at = 0;
    while (at <= added.size()) {
        const std::size_t end = std::min(added.find("\r\n", at), added.size());
        std::string line = added.substr(at, end - at);
        // The values stand right-aligned in fields of blanks: one blank between them is enough.
        std::string words;
        for (char c : line) {
            if (c != ' ') {
                words += c;
            } else if (!words.empty() && words.back() != ' ') {
                words += ' ';
            }
        }
        while (!words.empty() && words.back() == ' ') {
            words.pop_back();
        }
        if (!words.empty()) {
            if (!said.empty()) {
                said += ", ";
            }
            said += words;
        }
        at = end + 2;
    }
    return said;
}

std::string valueOf(const Label& box, const DisplayElement& element) {
    return element.accessibleName + " = " + box.caption();
}

} // namespace

Narration::Narration(Controls& window) : window(window) {}

Narration::~Narration() = default;

Label* Narration::findLabel(std::string_view name) {
    if (const auto it = labels.find(name); it != labels.end()) {
        return it->second.get();
    }
    const auto& elements = displayElements();
    const auto element = std::find_if(elements.begin(), elements.end(),
                                      [name](const DisplayElement& e) { return e.name == name; });
    Label* shown = window.findLabel(name);
    if (shown == nullptr || element == elements.end()) {
        return shown;
    }
    auto watched = std::make_unique<WatchedLabel>(*this, *shown, *element);
    return labels.emplace(std::string(name), std::move(watched)).first->second.get();
}

Button* Narration::findButton(std::string_view name) {
    return window.findButton(name); // the mode is read off them as they stand
}

ScreenView* Narration::watchScreen(ScreenView* shown) {
    screen = std::make_unique<WatchedScreen>(*this, shown);
    return screen.get();
}

void Narration::noteColour(const WatchedLabel& label, Colour colour) {
    const DisplayElement& element = label.what();
    const auto forget = [&label](std::vector<const WatchedLabel*>& list) {
        list.erase(std::remove(list.begin(), list.end(), &label), list.end());
    };
    if (element.kind == ElementKind::Line) {
        if (colour == Colour::Yellow) {
            statement = element.number;
            highlighted = element.number;
        } else {
            statement = statement == element.number ? 0 : statement;
            highlighted = highlighted == element.number ? 0 : highlighted;
        }
        return;
    }
    // A box's mark is what it shows at the end of the command.
    forget(read);
    forget(written);
    if (colour == Colour::Yellow) {
        written.push_back(&label);
    } else if (colour == Colour::LightOrange) {
        read.push_back(&label);
    }
}

Narration::Mode Narration::shownMode() const {
    const auto enabled = [this](const char* name) {
        const Button* button = window.findButton(name);
        return button != nullptr && button->isEnabled();
    };
    const bool start = enabled(buttons::kStart);
    const bool next = enabled(buttons::kNext);
    const bool stop = enabled(buttons::kStop);
    const bool autoButton = enabled(buttons::kAuto);
    const bool pause = enabled(buttons::kPauseAuto);
    if (start && !next && !stop && autoButton && !pause) {
        return Mode::Idle;
    }
    if (!start && stop && !autoButton && pause) {
        return next ? Mode::Manual : Mode::Automatic;
    }
    return Mode::Unknown;
}

Sentence Narration::sentence() {
    const Mode mode = shownMode();
    std::vector<std::string> parts;
    if (modeBefore != Mode::Unknown && mode != modeBefore) {
        switch (mode) {
        case Mode::Idle:
            parts.emplace_back(narrated::kStopped);
            break;
        case Mode::Manual:
            parts.emplace_back(modeBefore == Mode::Idle ? narrated::kStartedManual
                                                        : narrated::kPausedToManual);
            // Where the run stands, which the ticks did not always say.
            if (modeBefore == Mode::Automatic && statement == 0) {
                statement = highlighted;
            }
            break;
        case Mode::Automatic:
            parts.emplace_back(modeBefore == Mode::Idle ? narrated::kStartedAutomatic
                                                        : narrated::kResumedAutomatic);
            break;
        case Mode::Unknown:
            break;
        }
    }
    std::string output;
    bool cleared = false;
    if (screenNow != screenBefore) {
        if (screenNow.compare(0, screenBefore.size(), screenBefore) == 0) {
            output = outputText(screenNow.substr(screenBefore.size()));
        } else {
            cleared = true;
            output = outputText(screenNow);
        }
    }
    // A tick of an automatic run comes every second, sooner than a sentence is spoken: it says
    // only what the run makes, the values of the array and of sum and the output, and nothing
    // of the loop's counting and the statements, which Pause lets the learner hear in full. So
    // does the start of an automatic run, after the mode.
    const Pace pace = mode == Mode::Automatic && parts.empty() ? Pace::Tick : Pace::Step;
    if (mode == Mode::Automatic) {
        for (const WatchedLabel* box : written) {
            if (box->what().name != "xx") {
                parts.push_back(valueOf(*box, box->what()));
            }
        }
        if (!output.empty()) {
            // The value printed is the cell read; its index tells one output from the last.
            const bool ofCell = read.size() == 1 && read.front()->what().kind == ElementKind::Cell;
            parts.push_back(ofCell ? narrated::kOutputOf + read.front()->what().accessibleName +
                                         ": " + output
                                   : narrated::kOutput + output);
        }
    } else {
        if (statement != 0) {
            parts.push_back(narrated::kLine + std::to_string(statement) + ": " +
                            statementText(statement));
        }
        for (const WatchedLabel* box : read) {
            parts.push_back(narrated::kRead + valueOf(*box, box->what()));
        }
        for (const WatchedLabel* box : written) {
            parts.push_back(narrated::kWritten + valueOf(*box, box->what()));
        }
        if (cleared) {
            parts.emplace_back(narrated::kScreenCleared);
        }
        if (!output.empty()) {
            parts.push_back(narrated::kOutput + output);
        }
    }

    // Only what this command changed is said next time.
    statement = 0;
    read.clear();
    written.clear();
    screenBefore = screenNow;
    modeBefore = mode;

    Sentence result;
    result.pace = pace;
    for (const std::string& part : parts) {
        if (!result.text.empty()) {
            result.text += ". ";
        }
        result.text += part;
    }
    if (!result.text.empty() && result.text.back() != '.') {
        result.text += '.';
    }
    return result;
}

void Narration::tell() {
    const Sentence said = sentence();
    if (spoken != nullptr && !said.text.empty()) {
        spoken->say(said);
    }
}

} // namespace demo
