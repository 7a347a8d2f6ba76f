#pragma once

class QKeyEvent;

namespace glyph::app {

// The virtual-key code the key table uses for a key press, modifiers
// ignored: arrows 37-40, letters 65-90, F4 115, keypad plus and minus 107
// and 109, the main keyboard's plus/equals 187 and minus 189; 0 for keys the
// program has no code for.
int virtualKeyOf(const QKeyEvent& event);

}  // namespace glyph::app
