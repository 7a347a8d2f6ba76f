#pragma once
// PC Screen Font files as the Linux console reads them: PSF1 (256 or 512
// glyphs 8 pixels wide, optionally a table of 16-bit characters) and PSF2
// (any cell and count, optionally a table in UTF-8). A table's sequences
// (several characters drawn as one glyph) name no single character and are
// passed over.

#include <cstdint>
#include <span>

#include "formats/fontfile.h"

namespace glyph {

bool looksLikePsf(std::span<const uint8_t> bytes);

// Throws GlyphError (badFontFileText) for a file cut short, counts and
// sizes that do not fit, and a table that does not end where the file does.
FontFile readPsfFile(std::span<const uint8_t> bytes);

}  // namespace glyph
