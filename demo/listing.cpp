/*
 * Holds the demonstrated program's text and hands it out by line number.
 */
#include "listing.h"

#include <array>

namespace demo {

namespace {
// Lines 7 and 9 end with one blank; line 13 does not.
constexpr std::array<std::string_view, kListingLines> kListing{
    "program lab1;",
    "var",
    "  m: array[1..5] of integer;",
    "  x, sum: integer;",
    "begin",
    "  randomize;",
    "  for x := 1 to 5 do ",
    "    m[x] := random(4)+2;",
    "  for x := 1 to 5 do ",
    "    write(m[x]:5);",
    "  writeln;",
    "  sum := 0;",
    "  for x := 1 to 5 do",
    "    sum := sum + m[x];",
    "  writeln('Сумма = ', sum);",
    "end.",
};
} // namespace

std::string_view listingLine(int n) {
    if (n < 1 || n > kListingLines) {
        return {};
    }
    return kListing[static_cast<std::size_t>(n - 1)];
}

} // namespace demo
