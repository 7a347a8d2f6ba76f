#pragma once
// BDF 2.1 fonts, as X11's tools and font editors write them. Each glyph's
// bitmap is its BBX box, placed in the font's FONTBOUNDINGBOX by its
// offsets from the origin. What a glyph stands for comes from ENCODING read
// in the font's CHARSET_REGISTRY and CHARSET_ENCODING: ISO10646 is Unicode,
// ISO8859-1 its first 256 characters, another one-byte set is converted by
// the C library; a font in a set it does not know is placed by position.

#include <cstdint>
#include <span>

#include "formats/fontfile.h"

namespace glyph {

bool looksLikeBdf(std::span<const uint8_t> bytes);

// Throws GlyphError (badFontFileText, naming the line) for lines out of the
// format's order, a CHARS that does not count the glyphs, bitmaps of other
// sizes than their BBX, numbers that do not fit, and a file cut short.
FontFile readBdfFile(std::span<const uint8_t> bytes);

}  // namespace glyph
