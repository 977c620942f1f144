/*
 * Keeps the output as one string and finds lines by scanning for CR LF on each call, so there is
 * no separate line index to keep in step. Edits change the string, place the caret after the new
 * text and then pass the whole text to the view through changed().
 */
#include "screen.h"

namespace demo {

namespace {
constexpr const char* kLineBreak = "\r\n";
constexpr std::size_t kLineBreakSize = 2;
} // namespace

void Screen::setView(ScreenView* newView) {
    view = newView;
    changed();
}

void Screen::clear() {
    content.clear();
    caret = 0;
    changed();
}

bool Screen::lastLineEmpty() const {
    // Text shorter than a break cannot end in one, and subtracting the break's size from it would
    // wrap around.
    return content.size() < kLineBreakSize
               ? content.empty()
               : content.compare(content.size() - kLineBreakSize, kLineBreakSize, kLineBreak) == 0;
}

int Screen::count() const {
    int breaks = 0;
    for (std::size_t at = content.find(kLineBreak); at != std::string::npos;
         at = content.find(kLineBreak, at + kLineBreakSize)) {
        ++breaks;
    }
    // There is one line more than there are breaks, less an empty last one.
    return lastLineEmpty() ? breaks : breaks + 1;
}

bool Screen::lineSpan(int k, std::size_t& begin, std::size_t& end) const {
    if (k < 0) {
        return false;
    }
    std::size_t start = 0;
    for (int i = 0; i < k; ++i) {
        const std::size_t at = content.find(kLineBreak, start);
        if (at == std::string::npos) {
            return false;
        }
        start = at + kLineBreakSize;
    }
    const std::size_t stop = content.find(kLineBreak, start);
    begin = start;
    end = stop == std::string::npos ? content.size() : stop;
    return true;
}

// Counts the breaks that start before the caret, so a caret at the end of a line still belongs to
// that line.
int Screen::caretLine() const {
    int lines = 0;
    for (std::size_t at = content.find(kLineBreak); at != std::string::npos && at < caret;
         at = content.find(kLineBreak, at + kLineBreakSize)) {
        ++lines;
    }
    return lines;
}

std::string_view Screen::line(int k) const {
    std::size_t begin = 0;
    std::size_t end = 0;
    if (!lineSpan(k == -1 ? caretLine() : k, begin, end)) {
        return {};
    }
    return std::string_view(content).substr(begin, end - begin);
}

void Screen::replaceLine(int k, std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = 0;
    if (!lineSpan(k == -1 ? caretLine() : k, begin, end)) {
        return;
    }
    content.replace(begin, end - begin, text);
    // Line -1 therefore means the line just written on the next call.
    caret = begin + text.size();
    changed();
}

void Screen::addLine(std::string_view text) {
    if (lastLineEmpty()) {
        content += text;
        content += kLineBreak;
    } else {
        content += kLineBreak;
        content += text;
    }
    caret = content.size();
    changed();
}

void Screen::changed() {
    if (view != nullptr) {
        view->showText(content);
    }
}

} // namespace demo
