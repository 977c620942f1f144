#pragma once

// The screen: a read-only text box whose frame, where it has the keyboard focus, is drawn in the
// highlight colour, as the desktop's own line edits show theirs, so that a learner sees where the
// focus is and not only a caret of one pixel. Without the focus it is the plain sunken panel.
// It declares no meta-object of its own: to the layout, the tests and a screen reader it is the
// plain text box it extends.

#include <QPlainTextEdit>

class ScreenEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool event(QEvent* event) override;
};
