/*
 * Translates key codes into viewer calls: arrows move the offset, plus and minus change the scale,
 * S and F4 save.
 */
#include "viewer/keymap.h"

#include "viewer/viewer.h"

namespace glyph {

bool isTextBoxKey(int key) {
    switch (key) {
        case kVkLeft:
        case kVkUp:
        case kVkRight:
        case kVkDown:
        case kVkAdd:
        case kVkSubtract: return true;
        default: return false;
    }
}

// Returns true when the key was handled, even if the viewer changed nothing. Up and Down move by
// 5, Left and Right by 1.
bool applyKey(Viewer& viewer, int key) {
    switch (key) {
        case kVkLeft: viewer.ChangeOffset(-1); return true;
        case kVkUp: viewer.ChangeOffset(+5); return true;
        case kVkRight: viewer.ChangeOffset(+1); return true;
        case kVkDown: viewer.ChangeOffset(-5); return true;
        case kVkS:
        case kVkF4: viewer.SaveImage(); return true;
        case kVkAdd:
        case kVkOemPlus: viewer.ChangeScale(+1); return true;
        case kVkSubtract:
        case kVkOemMinus: viewer.ChangeScale(-1); return true;
        default: return false;
    }
}

}  // namespace glyph
