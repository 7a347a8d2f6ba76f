#pragma once
// The keys that step the offset and the scale or save the sheet, by their
// virtual-key codes.

namespace glyph {

class Viewer;

enum VirtualKey : int {
    kVkTab = 9,
    kVkReturn = 13,
    kVkLeft = 37,
    kVkUp = 38,
    kVkRight = 39,
    kVkDown = 40,
    kVkS = 83,
    kVkAdd = 107,       // numeric keypad plus
    kVkSubtract = 109,  // numeric keypad minus
    kVkF4 = 115,
    kVkOemPlus = 187,   // plus/equals of the main keyboard
    kVkOemMinus = 189,  // minus of the main keyboard
};

// Keys a focused text box keeps for itself: they step nothing and the box
// does not see them as key-downs (the keypad's characters are still typed).
bool isTextBoxKey(int key);

// Runs the key's command: Left -1, Right +1, Up +5, Down -5 on the offset;
// the plus keys +1 and the minus keys -1 on the scale; S and F4 save. Other
// keys do nothing. Returns whether the key has a command.
bool applyKey(Viewer& viewer, int key);

}  // namespace glyph
