// The engine in the page: the same Engine the desktop window owns, bound to the page's elements
// through domviews.h. The page calls the handlers exported here, named as the window's, for its
// clicks, keys and ticks; a toolkit failure inside one ends it and goes to the page's error
// report.

#include "domviews.h"
#include "elements.h"
#include "engine.h"
#include "listing.h"
#include "narration.h"
#include "random.h"

#include <emscripten.h>

#include <exception>
#include <memory>
#include <string>

extern "C" {
void arraydemo_report(const char* message); // library.js
void arraydemo_fatal(const char* message);
}

namespace {

struct Page {
    DomControls controls;
    DomScreen screenView;
    DomVoice voice;
    // The engine acts on the page's elements through the narration, which tells the run.
    demo::Narration narration{controls};
    demo::Screen screen{narration.watchScreen(&screenView)};
    DomTimer timer;
    DomClipboard clipboard;
    // Seeded once: successive runs in one page continue one sequence.
    demo::SeededRandom random{demo::clockSeed()};
    demo::Engine program{demo::Surroundings{narration, screen, timer, clipboard, random}};

    Page() { narration.setVoice(&voice); }
};

std::unique_ptr<Page> page;

void run(void (demo::Engine::*handler)()) {
    if (!page) {
        return;
    }
    try {
        (page->program.*handler)();
        page->narration.tell();
    } catch (const demo::ToolkitError& failure) {
        // What the command did before it failed stays, and is told.
        page->narration.tell();
        arraydemo_report(failure.what());
    } catch (const std::exception& fault) {
        // A fault of the program itself: the page stops with its message.
        arraydemo_fatal(fault.what());
        page.reset();
    }
}

} // namespace

extern "C" {

// Binds the page's elements as the window binds its widgets, then the window's creation handler.
// The buttons start as the layout has them; FormCreate puts the run control into idle mode.
EMSCRIPTEN_KEEPALIVE int arraydemo_create(int startEnabled, int nextEnabled, int stopEnabled,
                                          int autoEnabled, int pauseEnabled) {
    page = std::make_unique<Page>();
    for (const demo::DisplayElement& element : demo::displayElements()) {
        DomLabel& label = page->controls.addLabel(element.name);
        const bool line = element.kind == demo::ElementKind::Line;
        label.setCaption(line ? std::string(demo::listingLine(element.number)) : "?!");
        label.setColour(line ? demo::Colour::White : demo::Colour::Idle);
    }
    namespace b = demo::buttons;
    page->controls.addButton(b::kStart, startEnabled != 0);
    page->controls.addButton(b::kNext, nextEnabled != 0);
    page->controls.addButton(b::kStop, stopEnabled != 0);
    page->controls.addButton(b::kAuto, autoEnabled != 0);
    page->controls.addButton(b::kPauseAuto, pauseEnabled != 0);
    run(&demo::Engine::FormCreate);
    return page ? 1 : 0;
}

// The handlers, named as the window's.
EMSCRIPTEN_KEEPALIVE void bbStartClick() {
    run(&demo::Engine::bbStartClick);
}
EMSCRIPTEN_KEEPALIVE void bbNextClick() {
    run(&demo::Engine::bbNextClick);
}
EMSCRIPTEN_KEEPALIVE void bbStopClick() {
    run(&demo::Engine::bbStopClick);
}
EMSCRIPTEN_KEEPALIVE void bbAutoClick() {
    run(&demo::Engine::bbAutoClick);
}
EMSCRIPTEN_KEEPALIVE void bbPauseAutoClick() {
    run(&demo::Engine::bbPauseAutoClick);
}
EMSCRIPTEN_KEEPALIVE void Timer1Timer() {
    run(&demo::Engine::Timer1Timer);
}
EMSCRIPTEN_KEEPALIVE void aStartExecute() {
    run(&demo::Engine::aStartExecute);
}
EMSCRIPTEN_KEEPALIVE void aNextExecute() {
    run(&demo::Engine::aNextExecute);
}
EMSCRIPTEN_KEEPALIVE void AStopExecute() {
    run(&demo::Engine::AStopExecute);
}
EMSCRIPTEN_KEEPALIVE void aAutoExecute() {
    run(&demo::Engine::aAutoExecute);
}
EMSCRIPTEN_KEEPALIVE void ACopyCodeExecute() {
    run(&demo::Engine::ACopyCodeExecute);
}

// The state the tests and the benchmark read.
EMSCRIPTEN_KEEPALIVE int arraydemo_next_step() {
    return page ? page->program.nextStep() : -1;
}
EMSCRIPTEN_KEEPALIVE int arraydemo_is_auto() {
    return page && page->program.isAuto() ? 1 : 0;
}

} // extern "C"
