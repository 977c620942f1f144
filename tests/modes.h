#pragma once

// The run control's modes as the learner sees them on the five buttons, for the engine's tests
// and the window's alike.

#include <QByteArray>
#include <QMetaType>

namespace modes {

enum class Mode { Idle, Manual, Automatic, None };

// The mode that the enabled states of Start, Next, Stop, Auto and Pause show; None for any other
// combination.
constexpr Mode shownBy(bool start, bool next, bool stop, bool autoButton, bool pause) {
    if (start && !next && !stop && autoButton && !pause) {
        return Mode::Idle;
    }
    if (!start && next && stop && !autoButton && pause) {
        return Mode::Manual;
    }
    if (!start && !next && stop && !autoButton && pause) {
        return Mode::Automatic;
    }
    return Mode::None;
}

// For QTest's messages.
inline char* toString(Mode mode) {
    const char* const names[] = {"idle", "manual", "automatic", "none of the modes"};
    return qstrdup(names[static_cast<int>(mode)]);
}

} // namespace modes

Q_DECLARE_METATYPE(modes::Mode)
