#pragma once
// The first look for fonts stored glyph after glyph: where the space glyph
// of a cell may start. A font in code page order has a blank space, a full
// stop whose upper half is blank fourteen glyphs on, and ink on every middle
// row of the digit 0 sixteen glyphs on and of the H forty glyphs on (their
// sides and stems), whatever glyph its set
// starts with; so each searched cell is looked for once, at its space, and
// the fonts of 256, 128 and 96 glyphs are judged from there.

#include <cstddef>
#include <cstdint>

#include "finder/searchedlayouts.h"

namespace glyph {

// The bytes one glyph of cell `cell` takes.
constexpr int32_t glyphBytesOf(const Cell& cell) { return cell.height * ((cell.width + 7) / 8); }

// The glyphs from the space on that a font holds in every searched set
// (32 to 127), so that the first look stays within them.
inline constexpr int32_t kGlyphsFromSpace = 96;
inline constexpr int32_t kFullStopFromSpace = '.' - ' ', kDigitZeroFromSpace = '0' - ' ', kCapitalHFromSpace = 'H' - ' ';

// The bytes of the full stop's upper half, blank in every font.
constexpr int32_t blankFullStopBytes(const Cell& cell) { return cell.height / 2 * ((cell.width + 7) / 8); }

// The rows of the digit 0 and the H the first look wants ink on: their
// middle half, where any font draws their sides.
constexpr int32_t firstInkedRow(const Cell& cell) { return cell.height / 4; }
constexpr int32_t lastInkedRow(const Cell& cell) { return cell.height - 1 - cell.height / 4; }

// Bit i set where the glyph of kGlyphAfterGlyphCells[i] at `at` may be the
// space: its bytes are all zero and so is the full stop's upper half, the 0
// and the H have ink on every middle row, and the 96 glyphs from `at` lie
// within the `size` bytes of `data`.
uint32_t spaceCellsAt(const uint8_t* data, size_t size, size_t at);

}  // namespace glyph
