#pragma once
// The sfnt tables that place the glyphs: head, hhea, hmtx and OS/2. Every
// glyph advances the cell's width; ascent and descent are the cell's, the
// line gap none, on every platform's fields alike (hhea for macOS and
// FreeType, OS/2's typographic values for layout engines, its Windows
// values for GDI), so no client clips a pixel of the cell.

#include <cstdint>
#include <vector>

#include "formats/sfnt/sfntfont.h"

namespace glyph {

// Dates in head: the time the font is written, or SOURCE_DATE_EPOCH's
// when it is set (for builds that must give the same bytes every time).
std::vector<uint8_t> headTable(const SfntGlyphs& glyphs, int16_t locaFormat);
std::vector<uint8_t> hheaTable(const SfntGlyphs& glyphs);
std::vector<uint8_t> hmtxTable(const SfntGlyphs& glyphs);
std::vector<uint8_t> os2Table(const BitmapFont& font, const SfntGlyphs& glyphs);

}  // namespace glyph
