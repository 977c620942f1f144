#pragma once

// The browser's side of the engine's interfaces: each view carries out on one element of the
// page what the engine asks of a label, a button, the timer, the clipboard or the screen, through
// the functions of library.js, which the page's views.js fills in.

#include "narration.h"
#include "screen.h"
#include "toolkit.h"

#include <map>
#include <string>

// A listing line or a value box, by its element's name.
class DomLabel : public demo::Label {
public:
    explicit DomLabel(std::string name) : name(std::move(name)) {}
    void setCaption(const std::string& text) override;
    std::string caption() const override { return text; }
    void setColour(demo::Colour colour) override;

private:
    std::string name;
    std::string text;
    bool coloured = false; // the page shows no colour of the engine's yet
    demo::Colour shown = demo::Colour::Idle;
};

class DomButton : public demo::Button {
public:
    explicit DomButton(std::string name, bool enabled) : name(std::move(name)), enabled(enabled) {}
    void setEnabled(bool enabled) override;
    bool isEnabled() const override { return enabled; }

private:
    std::string name;
    bool enabled;
};

// The page's one-second timer. On when switched on, even when it failed to start; switching on a
// running one does nothing, switching on a stopped one starts a fresh full interval.
class DomTimer : public demo::Timer {
public:
    void switchOn() override;
    void switchOff() override;
    bool isOn() const override { return on; }

private:
    bool on = false;
};

// The system clipboard through the browser's copy event.
class DomClipboard : public demo::Clipboard {
public:
    void setText(const std::string& text) override;
};

// The screen's text box.
class DomScreen : public demo::ScreenView {
public:
    void showText(const std::string& text) override;
};

// The page's live region that tells the run.
class DomVoice : public demo::Voice {
public:
    void say(const demo::Sentence& sentence) override;
};

// The page's labels and buttons, by name.
class DomControls : public demo::Controls {
public:
    DomLabel& addLabel(const std::string& name);
    void addButton(const std::string& name, bool enabled);
    demo::Label* findLabel(std::string_view name) override;
    demo::Button* findButton(std::string_view name) override;

private:
    std::map<std::string, DomLabel, std::less<>> labels;
    std::map<std::string, DomButton, std::less<>> buttons;
};
