#include "app/keycodes.h"

#include <QKeyEvent>

#include "viewer/keymap.h"

namespace glyph::app {

int virtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    switch (key) {
        case Qt::Key_Left: return kVkLeft;
        case Qt::Key_Up: return kVkUp;
        case Qt::Key_Right: return kVkRight;
        case Qt::Key_Down: return kVkDown;
        case Qt::Key_F4: return kVkF4;
        case Qt::Key_Plus: return keypad ? kVkAdd : kVkOemPlus;
        case Qt::Key_Equal: return kVkOemPlus;
        case Qt::Key_Minus: return keypad ? kVkSubtract : kVkOemMinus;
        case Qt::Key_Underscore: return kVkOemMinus;  // Shift + minus
        case Qt::Key_Tab: return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        case Qt::Key_Escape: return 27;
        case Qt::Key_Space: return 32;
        default: break;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;  // Qt's letter codes are the virtual keys
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return keypad ? 96 + (key - Qt::Key_0) : key;
    return 0;
}

}  // namespace glyph::app
