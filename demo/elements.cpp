/*
 * Generates the element table in a fixed order, lines, cells, then the two values, and gives every
 * caller the same copy.
 */
#include "elements.h"

#include "listing.h"

namespace demo {

namespace {

std::vector<DisplayElement> buildTable() {
    std::vector<DisplayElement> table;
    for (int n = 1; n <= kListingLines; ++n) {
        const std::string number = std::to_string(n);
        table.push_back({"code" + number, ElementKind::Line, n, "строка " + number});
    }
    for (int i = 1; i <= kArraySize; ++i) {
        const std::string index = std::to_string(i);
        table.push_back({"m" + index, ElementKind::Cell, i, "m[" + index + "]"});
    }
    table.push_back({"xx", ElementKind::Value, 0, "x"});
    table.push_back({"lSum", ElementKind::Value, 0, "sum"});
    return table;
}

} // namespace

const std::vector<DisplayElement>& displayElements() {
    // Built on the first call, which the language makes thread-safe, and kept until exit, so
    // callers may hold the reference.
    static const std::vector<DisplayElement> table = buildTable();
    return table;
}

} // namespace demo
