#pragma once
// Glyph matrices as the font writers take them.

#include <cstdint>
#include <cstddef>
#include <vector>


namespace glyph {

// One row of cells in whole bytes, the leftmost pixel in the most significant
// bit, the last byte padded with zero bits.
std::vector<uint8_t> packRow(const std::vector<uint8_t>& cells);

}  // namespace glyph
