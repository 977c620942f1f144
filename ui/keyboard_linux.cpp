#include "keyboard_p.h"

#include <QKeyEvent>

namespace keyboard {

// Qt 6.4 reports AltGr held as the group switch modifier; Qt 6.8 only on the AltGr key itself.
// The native state still has it: xkb's layouts put the third level on Mod5, the eighth bit of
// the X server's state and of xkb's own modifier mask under Wayland.
constexpr quint32 kLevelThree = 0x80;

bool altGraphHeld(const QKeyEvent& key) {
    return (key.modifiers() & Qt::GroupSwitchModifier) || (key.nativeModifiers() & kLevelThree);
}

} // namespace keyboard
