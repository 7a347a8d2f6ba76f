#pragma once
// Code page 437, the IBM PC's character set, in Unicode as PC fonts draw it.

#include "charsets/charactermap.h"

namespace glyph {

// 0x01-0x1F and 0x7F are the pictures the PC's display adapters draw for
// those codes (smileys, card suits, arrows, the house), as the Linux
// console's code page 437 fonts map them; 0x20-0x7E are ASCII; 0x80-0xFF
// follow the Unicode Consortium's CP437 table. 0x00 has no character: the
// PC draws it as a blank cell, and neither NUL (a control, no glyph) nor a
// space (that is 0x20) is a character the glyph can stand for.
const CharacterTable& codePage437Unicode();

}  // namespace glyph
