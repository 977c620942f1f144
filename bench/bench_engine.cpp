// The engine alone, with no window: time per step and heap allocations per step over many
// complete runs, once the first run has warmed the screen's buffer.

#include "doubles.h"
#include "engine.h"
#include "random.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace {

long allocations = 0;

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
    // The tests' stand-ins, with the plain random source rather than the recording one, whose
    // growing record would add time and allocations that are not the engine's.
    doubles::FakeControls controls;
    demo::Screen screen;
    doubles::FakeTimer timer;
    doubles::FakeClipboard clipboard;
    demo::SeededRandom random(1);
    demo::Engine engine(demo::Surroundings{controls, screen, timer, clipboard, random});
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
