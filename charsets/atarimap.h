#pragma once
// The Atari ST character set in Unicode, as the Unicode Consortium maps it
// (charsets/data/ATARIST.TXT).

#include "charsets/charactermap.h"

namespace glyph {

// The Consortium's table. Codes 0x00 to 0x1F and 0x7F map to the C0 controls
// and DELETE there, not to the pictures the Atari draws for them.
const CharacterTable& atariStUnicode();

}  // namespace glyph
