#pragma once

// The main window: the listing, the boxes of m, x and sum, the screen and the button bar, laid out
// by tform1.ui. It binds its widgets to the engine's interfaces, owns the timer and the keyboard
// commands, and turns every click, key and tick into a call of one engine handler. A toolkit
// failure inside a handler ends that handler and goes to the error report.
//
// Fonts: a widget whose layout entry carries the dynamic properties pixelSize (and bold) gets the
// font the font choice makes for that size and weight, in place of the font Designer stores.

#include "engine.h"
#include "narration.h"
#include "screen.h"
#include "voice.h"
#include "widgetviews.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Ui {
class TForm1;
}

class FixedSize;
class IntervalTimer;
class QAction;
class QKeyEvent;

class TForm1 : public QWidget, private demo::Controls {
    Q_OBJECT
public:
    // Shows a toolkit failure's message to the learner, over the window it happened in.
    using ErrorReport = std::function<void(QWidget* window, const QString& message)>;

    struct Services {
        demo::RandomSource& random;
        ErrorReport report;
        demo::Clipboard* clipboard = nullptr; // the system clipboard when none is given
        demo::Timer* timer = nullptr;         // Timer1 when none is given
    };

    explicit TForm1(const Services& services, QWidget* parent = nullptr);
    ~TForm1() override;

    const demo::Engine& engine() const { return program; }

    // The tick handler, for a timer given in place of Timer1.
    void Timer1Timer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void FormCreate();
    void applyFonts();
    void centreOnDesktop();
    // Centres the window again where its frame is not the one it was centred for.
    void centreForFrame();
    QRect outerFrame() const;
    // Runs one engine handler; a failure of the toolkit ends it and is reported. Any other
    // exception is a fault of the program itself, not something the learner can act on: it ends
    // the program with its message on standard error.
    void run(void (demo::Engine::*handler)());
    // The keyboard command of a key with exactly its modifiers, if any.
    QAction* commandOf(const QKeyEvent& key) const;
    // Runs the command of a key pressed in the window; false for a key that is no command's.
    bool commandKey(QKeyEvent& key);
    demo::Label* findLabel(std::string_view name) override;
    demo::Button* findButton(std::string_view name) override;

    std::unique_ptr<Ui::TForm1> ui;
    IntervalTimer* Timer1;
    ErrorReport report;

    demo::Screen screen; // the lines Memo1 shows
    ScreenBox screenBox;
    std::map<std::string, LabelView, std::less<>> labels;
    std::map<std::string, ButtonView, std::less<>> buttons;
    TimerView timerView;
    SystemClipboard systemClipboard;
    // The engine reaches the labels, buttons and screen through it; it tells each command.
    demo::Narration narration;
    WindowVoice voice;
    demo::Engine program;

    QSize centredFor; // the outer size the window was last centred for
    // Keeps the size fixed where a desktop can hold the window maximised or fullscreen; none
    // elsewhere.
    FixedSize* fixed = nullptr;
};
