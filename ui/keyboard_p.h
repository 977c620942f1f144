#pragma once

// What a key event says of the keyboard beyond Qt's own modifiers, one file per platform.

class QKeyEvent;

namespace keyboard {

// Whether AltGr (the third level of the layout) was held when the key was pressed.
bool altGraphHeld(const QKeyEvent& key);

} // namespace keyboard
