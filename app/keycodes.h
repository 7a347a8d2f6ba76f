#pragma once
// Which key of the key table a key press is. The table names keys, not the
// characters they type: S is the key that carries the Latin letter S on any
// layout (or sits where S sits when no layout has Latin letters), the main
// keyboard's plus key is the one whose unshifted character is "+" or "=",
// and its minus key the one whose unshifted character is "-".

#include <cstdint>

class QKeyEvent;

namespace glyph::app {

// What is known of one key press. The layout's facts are 0 where they
// cannot be read (a platform without an X keyboard map).
struct KeyFacts {
    int qtKey = 0;             // Qt::Key of the press, modifiers applied
    bool keypad = false;       // the numeric keypad's
    uint32_t scanCode = 0;     // the X key code: the Linux key number + 8
    uint32_t unshifted = 0;    // the key's keysym at level 1 of the active layout
    char latinLetter = 0;      // 'A'..'Z': the letter a layout puts on the key
};

// The virtual-key code the key preview uses, modifiers ignored: arrows
// 37-40, letters 65-90, F4 115, keypad plus and minus 107 and 109, the main
// keyboard's plus 187 and minus 189, Tab 9 and Enter 13; 0 for any other key.
int virtualKeyFor(const KeyFacts& key);

// The facts of a press as the platform delivers it, with the layout read
// from the X keyboard map where there is one.
KeyFacts keyFactsOf(const QKeyEvent& event);

// Whether a focused text box types a character for this press.
bool typesCharacter(const QKeyEvent& event);

}  // namespace glyph::app
