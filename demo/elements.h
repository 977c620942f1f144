#pragma once

// The window's display elements that the engine writes to, in one table: each by its object name
// in the window's layout, what it shows, and what a screen reader calls it. The engine binds its
// labels by these names and the window publishes exactly these labels, with these accessible
// names. The accessible texts are in the window's language, Russian; the variables keep the names
// the listing gives them.

#include <string>
#include <vector>

namespace demo {

inline constexpr int kArraySize = 5;

enum class ElementKind {
    Line,  // a line of the listing
    Cell,  // an element of the array m
    Value, // the box of x or of sum
};

struct DisplayElement {
    std::string name; // object name: "code7", "m3", "xx", "lSum"
    ElementKind kind;
    int number;                 // the listing line (1..16) or the array index (1..5); 0 for a value
    std::string accessibleName; // UTF-8: "строка 7", "m[3]", "x", "sum"
};

// The sixteen listing lines, the five cells, then x and sum.
const std::vector<DisplayElement>& displayElements();

// The widest value the box of x or sum shows: the sum of five 5s.
inline constexpr const char* kWidestValue = "25";

// The buttons, by object name.
namespace buttons {
inline constexpr const char* kStart = "bbStart";
inline constexpr const char* kNext = "bbNext";
inline constexpr const char* kStop = "bbStop";
inline constexpr const char* kAuto = "bbAuto";
inline constexpr const char* kPauseAuto = "bbPauseAuto";
} // namespace buttons

// What a screen reader adds to a label's text while it is marked, and the screen's name.
namespace spoken {
inline constexpr const char* kCurrentStatement = "текущий оператор";
inline constexpr const char* kJustWritten = "записано";
inline constexpr const char* kJustRead = "прочитано";
inline constexpr const char* kScreen = "экран";
inline constexpr const char* kNoKey = "нет клавиши";
} // namespace spoken

} // namespace demo
