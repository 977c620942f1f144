#pragma once

#include <cstdint>
#include <optional>

namespace demo {

// The background colours that carry meaning on the boxes and listing lines. Line highlight and
// "just written" share yellow; idle is the desktop's tool-tip background, which only the window
// knows, so it has no fixed value here.
enum class Colour {
    Yellow,      // the line being executed, or a variable just assigned
    White,       // every other listing line
    LightOrange, // a variable just read
    Idle,        // a box at rest
};

struct Rgb {
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
    friend constexpr bool operator==(Rgb a, Rgb b) {
        return a.r == b.r && a.g == b.g && a.b == b.b;
    }
};

constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kLightOrange{255, 194, 128};
// The values shown in the boxes are maroon, whatever their background.
constexpr Rgb kBoxText{128, 0, 0};

// The fixed value of a colour role; none for Idle, which the window resolves.
constexpr std::optional<Rgb> fixedRgb(Colour colour) {
    switch (colour) {
    case Colour::Yellow:
        return kYellow;
    case Colour::White:
        return kWhite;
    case Colour::LightOrange:
        return kLightOrange;
    case Colour::Idle:
        break;
    }
    return std::nullopt;
}

} // namespace demo
