#pragma once
// The first look (finder/firstlook.h) for fonts stored glyph after glyph:
// where the space glyph of a cell may start. In code page order the glyphs
// it reads lie at the same distances from the space whatever glyph a font
// starts with; so each searched cell is looked for once, at its space, and
// the fonts of 256, 128 and 96 glyphs are judged from there.

#include <cstddef>
#include <cstdint>

#include "finder/firstlook.h"
#include "finder/searchedlayouts.h"

namespace glyph {

// The bytes one glyph of cell `cell` takes.
constexpr int32_t glyphBytesOf(const Cell& cell) { return cell.height * ((cell.width + 7) / 8); }

// The glyphs from the space on that a font holds in every searched set
// (32 to 127), so that the first look stays within them.
inline constexpr int32_t kGlyphsFromSpace = 96;
// Where glyph `code` starts, counted from the space.
constexpr int32_t bytesFromSpace(const Cell& cell, int code) { return (code - kFirstLookSpace) * glyphBytesOf(cell); }

// Bit i set where the glyph of kGlyphAfterGlyphCells[i] at `at` may be the
// space of a font that passes the first look, the 96 glyphs from `at`
// within the `size` bytes of `data`.
uint32_t spaceCellsAt(const uint8_t* data, size_t size, size_t at);

}  // namespace glyph
