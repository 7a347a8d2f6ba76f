#include "app/keycodes.h"

#include <QKeyEvent>
#include <array>

#include "app/keyboardlayout.h"
#include "viewer/keymap.h"

namespace glyph::app {

namespace {

// X key codes of the letter keys on the standard (QWERTY) positions, for a
// layout that puts no Latin letter on a key.
constexpr uint32_t kFirstLetterRows[][2] = {{24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'},
                                            {30, 'U'}, {31, 'I'}, {32, 'O'}, {33, 'P'}, {38, 'A'}, {39, 'S'},
                                            {40, 'D'}, {41, 'F'}, {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'},
                                            {46, 'L'}, {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'},
                                            {57, 'N'}, {58, 'M'}};

int letterAtPosition(uint32_t scanCode) {
    for (const auto& [code, letter] : kFirstLetterRows)
        if (code == scanCode) return static_cast<int>(letter);
    return 0;
}

constexpr uint32_t kKeysymPlus = 0x2b;
constexpr uint32_t kKeysymMinus = 0x2d;
constexpr uint32_t kKeysymEqual = 0x3d;

// The main keyboard's plus and minus keys by the character the key types
// without Shift; by the typed character where the layout is unknown.
int mainPlusOrMinus(const KeyFacts& key) {
    if (key.keypad) return 0;
    if (key.unshifted != 0) {
        if (key.unshifted == kKeysymPlus || key.unshifted == kKeysymEqual) return kVkOemPlus;
        if (key.unshifted == kKeysymMinus) return kVkOemMinus;
        return 0;
    }
    switch (key.qtKey) {
        case Qt::Key_Plus:
        case Qt::Key_Equal: return kVkOemPlus;
        case Qt::Key_Minus:
        case Qt::Key_Underscore: return kVkOemMinus;  // Shift + minus
        default: return 0;
    }
}

}  // namespace

int virtualKeyFor(const KeyFacts& key) {
    switch (key.qtKey) {
        case Qt::Key_Left: return kVkLeft;
        case Qt::Key_Up: return kVkUp;
        case Qt::Key_Right: return kVkRight;
        case Qt::Key_Down: return kVkDown;
        case Qt::Key_F4: return kVkF4;
        case Qt::Key_Tab: return kVkTab;
        case Qt::Key_Return:
        case Qt::Key_Enter: return kVkReturn;
        default: break;
    }
    if (key.keypad && key.qtKey == Qt::Key_Plus) return kVkAdd;
    if (key.keypad && key.qtKey == Qt::Key_Minus) return kVkSubtract;
    if (int plusOrMinus = mainPlusOrMinus(key)) return plusOrMinus;
    if (key.latinLetter >= 'A' && key.latinLetter <= 'Z') return key.latinLetter;
    if (key.qtKey >= Qt::Key_A && key.qtKey <= Qt::Key_Z) return key.qtKey;  // Qt's letter codes are the virtual keys
    return letterAtPosition(key.scanCode);
}

KeyFacts keyFactsOf(const QKeyEvent& event) {
    KeyFacts facts;
    facts.qtKey = event.key();
    facts.keypad = event.modifiers() & Qt::KeypadModifier;
    facts.scanCode = event.nativeScanCode();
    if (const std::optional<KeyboardLayout::Key> key = KeyboardLayout::instance().keyOf(event)) {
        facts.unshifted = key->unshifted;
        facts.latinLetter = key->latinLetter;
    }
    return facts;
}

bool typesCharacter(const QKeyEvent& event) {
    // As a line edit decides it: printable text, and no modifier that turns
    // the key into a command.
    const QString text = event.text();
    return !text.isEmpty() && text.front().isPrint() &&
           !(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier));
}

}  // namespace glyph::app
