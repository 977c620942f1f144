/*
 * Draws bounded integers from a seeded generator and derives a seed from the clock.
 */
#include "random.h"

#include <chrono>

namespace demo {

int SeededRandom::next(int range) {
    // The distribution requires its upper bound not to be below 0.
    if (range <= 1) {
        return 0;
    }
    return std::uniform_int_distribution<int>(0, range - 1)(engine);
}

std::uint64_t clockSeed() {
    return static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

} // namespace demo
