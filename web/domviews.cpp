/*
 * Passes the engine's calls on to the page as C strings and ints. Labels and buttons remember the
 * last value sent and skip a call that would not change it. Timer and clipboard failures come back
 * as return values and leave as ToolkitError.
 */
#include "domviews.h"

#include <cstdlib>
#include <memory>

// library.js
extern "C" {
void arraydemo_set_caption(const char* name, const char* text);
void arraydemo_set_colour(const char* name, int colour);
void arraydemo_set_enabled(const char* name, int enabled);
int arraydemo_timer_start();
void arraydemo_timer_stop();
char* arraydemo_clipboard_set(const char* text); // the refusal's text, malloc'ed, or null
void arraydemo_show_screen(const char* text);
void arraydemo_say(const char* text, int tick);
}

void DomLabel::setCaption(const std::string& caption) {
    if (caption != text) {
        text = caption;
        arraydemo_set_caption(name.c_str(), text.c_str());
    }
}

void DomLabel::setColour(demo::Colour colour) {
    // shown starts as Idle, so without coloured a first setColour(Idle) would match it and not
    // reach the page.
    if (!coloured || colour != shown) {
        coloured = true;
        shown = colour;
        arraydemo_set_colour(name.c_str(), static_cast<int>(colour));
    }
}

void DomButton::setEnabled(bool enable) {
    if (enable != enabled) {
        enabled = enable;
        arraydemo_set_enabled(name.c_str(), enabled ? 1 : 0);
    }
}

void DomTimer::switchOn() {
    if (on) {
        return;
    }
    // Set before the start, so after a throw a further switchOn returns early until switchOff
    // clears it.
    on = true;
    if (arraydemo_timer_start() == 0) {
        throw demo::ToolkitError(demo::kNotEnoughTimers);
    }
}

void DomTimer::switchOff() {
    on = false;
    arraydemo_timer_stop();
}

void DomClipboard::setText(const std::string& text) {
    // The text is released with free on the throw too; null means no refusal.
    const std::unique_ptr<char, decltype(&std::free)> refusal(arraydemo_clipboard_set(text.c_str()),
                                                              &std::free);
    if (refusal) {
        throw demo::ToolkitError(demo::cannotOpenClipboard(refusal.get()));
    }
}

void DomScreen::showText(const std::string& text) {
    arraydemo_show_screen(text.c_str());
}

void DomVoice::say(const demo::Sentence& sentence) {
    arraydemo_say(sentence.text.c_str(), sentence.pace == demo::Pace::Tick ? 1 : 0);
}

DomLabel& DomControls::addLabel(const std::string& name) {
    // A name already present keeps its old label. The reference stays valid as labels are added,
    // since map nodes do not move.
    return labels.emplace(name, DomLabel(name)).first->second;
}

void DomControls::addButton(const std::string& name, bool enabled) {
    buttons.emplace(name, DomButton(name, enabled));
}

demo::Label* DomControls::findLabel(std::string_view name) {
    const auto it = labels.find(name);
    return it == labels.end() ? nullptr : &it->second;
}

demo::Button* DomControls::findButton(std::string_view name) {
    const auto it = buttons.find(name);
    return it == buttons.end() ? nullptr : &it->second;
}
