#pragma once

// The run told in words, for a learner who cannot see the window. The narration stands between
// the engine and the window's labels, buttons and screen: it passes every call on unchanged and
// notes what the learner sees change. At the end of each command or tick, sentence() turns those
// changes into one short Russian sentence: the change of mode, the statement now executed, the
// values read and written, and what the screen shows anew. The window and the page say exactly
// that sentence, each through its screen reader's means.

#include "elements.h"
#include "screen.h"
#include "toolkit.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace demo {

// How a sentence may be spoken. In a manual run every sentence is to be heard in full and in
// order. An automatic run steps once a second, faster than a sentence is spoken: there a tick
// says little or nothing, and a newer sentence may replace one not yet spoken where the screen
// reader allows, so that what is heard does not fall behind the run.
enum class Pace { Step, Tick };

struct Sentence {
    std::string text; // UTF-8; empty when the learner sees nothing change
    Pace pace = Pace::Step;
};

// Speaks a sentence to the screen reader. The window and the page implement it.
class Voice {
public:
    virtual ~Voice() = default;
    virtual void say(const Sentence& sentence) = 0;
};

// The words the sentences are made of.
namespace narrated {
inline constexpr const char* kLine = "Строка ";
inline constexpr const char* kWritten = "Записано: ";
inline constexpr const char* kRead = "Прочитано: ";
inline constexpr const char* kOutput = "Вывод: ";
inline constexpr const char* kOutputOf = "Вывод ";
inline constexpr const char* kScreenCleared = "Экран очищен";
inline constexpr const char* kStartedManual = "Пуск, пошаговый режим";
inline constexpr const char* kStartedAutomatic = "Пуск, автоматический режим";
inline constexpr const char* kPausedToManual = "Пауза, пошаговый режим";
inline constexpr const char* kResumedAutomatic = "Автоматический режим";
inline constexpr const char* kStopped = "Стоп";
} // namespace narrated

class Narration : public Controls {
public:
    // window: the window's own labels and buttons, which the narration passes every call on to.
    explicit Narration(Controls& window);
    ~Narration() override;
    Narration(const Narration&) = delete;
    Narration& operator=(const Narration&) = delete;

    // The labels and buttons for the engine: the window's, the labels watched.
    Label* findLabel(std::string_view name) override;
    Button* findButton(std::string_view name) override;

    // The view to give the screen in place of the window's own, which it passes the text on to.
    ScreenView* watchScreen(ScreenView* shown);

    // What the learner saw change since the last call, as one sentence; empty text when nothing
    // did. The window and the page call it after every command and tick.
    Sentence sentence();

    // Where the narration says it, once per command and tick; null for silence.
    void setVoice(Voice* voice) { spoken = voice; }
    // Takes the sentence and says it, when there is one.
    void tell();

private:
    class WatchedLabel;
    class WatchedScreen;
    enum class Mode { Idle, Manual, Automatic, Unknown };
    Mode shownMode() const;
    void noteColour(const WatchedLabel& label, Colour colour);

    Controls& window;
    std::map<std::string, std::unique_ptr<WatchedLabel>, std::less<>> labels;
    std::unique_ptr<WatchedScreen> screen;
    Voice* spoken = nullptr;

    // Noted since the last sentence.
    int statement = 0;                        // the line turned yellow; 0 for none
    int highlighted = 0;                      // the line yellow now, whenever it turned
    std::vector<const WatchedLabel*> read;    // boxes turned light orange, in order
    std::vector<const WatchedLabel*> written; // boxes turned yellow, in order
    std::string screenBefore;                 // the screen's text at the last sentence
    std::string screenNow;
    Mode modeBefore = Mode::Unknown;
};

} // namespace demo
