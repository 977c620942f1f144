#pragma once

#include <string_view>

namespace demo {

inline constexpr int kListingLines = 16;

// Line n (1..16) of the demonstrated program, blanks kept as they stand; empty outside 1..16.
std::string_view listingLine(int n);

} // namespace demo
