// The engine alone, with no window: time per step and heap allocations per step over many
// complete runs, once the first run has warmed the screen's buffer.

#include "engine.h"
#include "random.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

namespace {

long allocations = 0;

// Stand-ins that record nothing, unlike the tests' rig, whose recording random source and
// look-up by built string would add time and allocations that are not the engine's.
struct NullLabel : demo::Label {
    std::string text;
    demo::Colour colour = demo::Colour::Idle;
    void setCaption(const std::string& t) override { text = t; }
    std::string caption() const override { return text; }
    void setColour(demo::Colour c) override { colour = c; }
};
struct NullButton : demo::Button {
    bool enabled = true;
    void setEnabled(bool e) override { enabled = e; }
    bool isEnabled() const override { return enabled; }
};
struct NullTimer : demo::Timer {
    bool on = false;
    void switchOn() override { on = true; }
    void switchOff() override { on = false; }
    bool isOn() const override { return on; }
};
struct NullClipboard : demo::Clipboard {
    void setText(const std::string&) override {}
};
struct Labels : demo::LabelFinder {
    std::map<std::string, NullLabel, std::less<>> byName;
    demo::Label* findLabel(std::string_view name) override {
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : &it->second;
    }
};

} // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

int main() {
    Labels labels;
    for (int i = 1; i <= 5; ++i) {
        labels.byName["m" + std::to_string(i)];
    }
    for (int n = 1; n <= 16; ++n) {
        labels.byName["code" + std::to_string(n)];
    }
    NullLabel xx, lSum;
    demo::Screen screen;
    NullButton start, next, stop, automatic, pause;
    NullTimer timer;
    NullClipboard clipboard;
    demo::SeededRandom random(1);
    demo::Engine engine(demo::Widgets{labels, xx, lSum, screen, start, next, stop, automatic, pause,
                                      timer, clipboard, random});
    engine.FormCreate();

    const auto run = [&] {
        int steps = 1;
        engine.bbStartClick();
        while (engine.nextStep() != 0) {
            engine.bbNextClick();
            ++steps;
        }
        return steps;
    };
    run(); // warms the screen's and the step's buffers

    const int runs = 20000;
    const long before = allocations;
    long steps = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        steps += run();
    }
    const auto elapsed = std::chrono::steady_clock::now() - started;
    const long allocated = allocations - before;
    std::printf("engine %.3f %.4f %ld\n",
                std::chrono::duration<double, std::micro>(elapsed).count() / double(steps),
                double(allocated) / double(steps), steps);
    return 0;
}
