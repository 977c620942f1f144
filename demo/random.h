#pragma once

#include "toolkit.h"

#include <cstdint>
#include <random>

namespace demo {

// A uniform pseudo-random source; the program seeds it once from the clock, tests with a
// number of their own so that a run repeats.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : engine(seed) {}
    int next(int range) override;

private:
    std::mt19937_64 engine;
};

// A seed from the high-resolution clock.
std::uint64_t clockSeed();

} // namespace demo
