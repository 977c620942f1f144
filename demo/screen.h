#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace demo {

// Shows the screen's text; the window implements it with its text box.
class ScreenView {
public:
    virtual ~ScreenView() = default;
    virtual void showText(const std::string& text) = 0;
};

// The demonstrated program's output screen: text kept as lines separated by CR LF, with the line
// operations a memo control offers. A last line that is empty is not counted, so an empty screen
// has no lines yet still one (empty) line to write into.
class Screen {
public:
    explicit Screen(ScreenView* view = nullptr) : view(view) {}

    void setView(ScreenView* newView);

    void clear();
    int count() const;
    // Line k counted from 0; line -1 is the caret's line. Out of range reads as empty text. The
    // view holds until the next change.
    std::string_view line(int k) const;
    // Replaces line k's text, keeping its line break; line -1 is the caret's line. Out of range
    // changes nothing.
    void replaceLine(int k, std::string_view text);
    // Inserts a line at index count(): into an empty last line followed by CR LF, else after
    // CR LF.
    void addLine(std::string_view text);

    const std::string& text() const { return content; }

private:
    // Byte offsets of line k's text, if it exists (k counts every line, the last empty one too).
    bool lineSpan(int k, std::size_t& begin, std::size_t& end) const;
    int caretLine() const;
    bool lastLineEmpty() const;
    void changed();

    std::string content;
    std::size_t caret = 0; // byte offset; edits leave it after the text they wrote
    ScreenView* view;
};

} // namespace demo
