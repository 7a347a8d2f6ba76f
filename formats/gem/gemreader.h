#pragma once
// GDOS/GEM font files (.fnt) as GEM programs load them: the 88-byte header
// and the character offset table in Intel byte order (GDOS font files) or
// Motorola order (fonts saved on the Atari), the form as 16-bit words in
// Intel order unless the header's flag bit 2 says it is already in the
// Atari's. Proportional fonts are taken too: each character as wide as its
// offset table says, in a cell as wide as the widest. The codes are the
// Atari's, or code page 437's after kGemCodePage437Tag.

#include <cstdint>
#include <span>

#include "formats/fontfile.h"

namespace glyph {

// Whether the first 88 bytes hold together as a GEM header in one of the
// byte orders, with its tables inside the file.
bool looksLikeGem(std::span<const uint8_t> bytes);

// Throws GlyphError (badFontFileText) for a header whose character range,
// offset table or form do not fit the file or each other.
FontFile readGemFile(std::span<const uint8_t> bytes);

}  // namespace glyph
