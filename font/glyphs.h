#pragma once
// The glyph model: a font's glyphs as matrices of cells, decoded from the
// bytes of a layout (see layout.h).

#include <cstdint>
#include <span>
#include <vector>

#include "font/layout.h"

namespace glyph {

// One glyph: [row][column] cells holding 0 (background) or 1 (ink).
using TCharMatrix = std::vector<std::vector<uint8_t>>;
// The matrices of all glyphs, indexed by glyph number.
using TFontSymbols = std::vector<TCharMatrix>;

// Decodes the glyphs of the font of `layout` at `offset` in `data` into
// `symbols` (glyphCount matrices of height x width cells), glyph after glyph. Bits
// past the end of `data` are 0. A bit whose byte index falls below 0
// ("Range check error") or past the 32-bit range ("Integer overflow") fails
// there, so the matrices before the failing glyph are new, the failing one
// holds what was read before its failing pixel and 0 after it, and the rest
// keep what they held.
void readGlyphs(const Layout& layout, int32_t offset, std::span<const uint8_t> data, TFontSymbols& symbols);

// The glyphs of the font whose bytes are `font` (layout.byteLength() of them).
TFontSymbols decodeGlyphs(const Layout& layout, std::span<const uint8_t> font);

// Writes `symbols` (glyphCount matrices of height x width cells) into the
// font whose bytes are `font` (layout.byteLength() of them), by putGlyphRow:
// bits that belong to no glyph keep their values. Throws
// std::invalid_argument when the matrices or the bytes do not fit the layout.
void encodeGlyphs(const Layout& layout, const TFontSymbols& symbols, std::span<uint8_t> font);

// Whether readGlyphs succeeds for this layout and offset: every byte it
// reads lies within 0..INT32_MAX.
bool glyphsReadable(const Layout& layout, int32_t offset);

}  // namespace glyph
