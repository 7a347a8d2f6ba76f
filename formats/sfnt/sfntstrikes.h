#pragma once
// The glyphs as bitmap strikes in an sfnt font (the EBDT and EBLC tables):
// the whole of a bitmap-only OpenType font, and beside a TrueType font's
// outlines the exact pixels for the programs that take a strike where one
// is there (Windows GDI, FreeType with embedded bitmaps, terminals).
//
// Each strike has every glyph, .notdef first, in one range of one size:
// the index (format 2) gives all of them the cell's metrics once, and each
// glyph's image (format 5) is its rows one after another, bit-aligned.

#include <vector>

#include "formats/sfnt/sfntfont.h"

namespace glyph {

// The largest strike, across and down: its sizes are bytes.
inline constexpr int32_t kMaxStrikePixels = 255;

// The EBDT and EBLC tables of `strikes` strikes, at 1, 2 ... strikes times
// the cell's pixel size.
std::vector<SfntTable> bitmapStrikeTables(const SfntGlyphs& glyphs, int32_t strikes);

}  // namespace glyph
