#include "keyboard_p.h"

#include <QKeyEvent>

namespace keyboard {

// Windows sends AltGr as Control and Alt, which no command key has; Qt adds the group switch
// modifier where it knows better.
bool altGraphHeld(const QKeyEvent& key) {
    return key.modifiers() & Qt::GroupSwitchModifier;
}

} // namespace keyboard
