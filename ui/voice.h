#pragma once

// The window's voice: the sentence of each command and tick (narration.h) handed to the screen
// reader. It is the text of a status line that a screen reader announces as a notification when
// it appears; the line takes no room in the window and nothing draws it, like the page's live
// region. Where the system has a way of its own to announce a text, the window uses that as well
// (voice_win.cpp), or instead, where the notification would be heard with a role before it
// (voice_linux.cpp, on Qt 6.8 and later).

#include "narration.h"

#include <QString>

class QLabel;
class QWidget;

class WindowVoice : public demo::Voice {
public:
    explicit WindowVoice(QWidget& window);
    void say(const demo::Sentence& sentence) override;

    // The status line and its last sentence, for the tests.
    QLabel* line() const { return spoken; }

private:
    QWidget& window;
    QLabel* spoken;
};

// The object names of the status line and of its text, which the accessible interfaces follow.
namespace voice {
inline constexpr const char* kBar = "narration";
inline constexpr const char* kLine = "narrationLine";
} // namespace voice
