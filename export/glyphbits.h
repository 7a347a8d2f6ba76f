#pragma once
// Glyph matrices as the font writers take them.

#include <cstdint>
#include <vector>

#include "font/fontkind.h"
#include "font/glyphs.h"

namespace glyph {

// Throws std::invalid_argument unless `symbols` holds 256 matrices of the
// kind's height and width: the writers index them without further checks.
void requireGlyphs(const FontKind& kind, const TFontSymbols& symbols);

// One row of cells in whole bytes, the leftmost pixel in the most significant
// bit, the last byte padded with zero bits.
std::vector<uint8_t> packRow(const std::vector<uint8_t>& cells);

}  // namespace glyph
