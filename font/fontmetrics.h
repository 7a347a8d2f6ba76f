#pragma once

#include <cstdint>

namespace glyph {

// Where the baseline and the guide lines of a kind's glyphs lie, for the
// font files that record them. GEM's terms: distances in pixel rows from
// the baseline row, which is the lowest row of a capital letter;
// top + bottom + 1 is the glyph height. Read off the TOS fonts' H, x and g,
// 16x32 as 8x16 doubled.
struct FontMetrics {
    int32_t pointSize;  // the size GEM programs ask for
    int32_t top;        // up to the first row of the cell
    int32_t ascent;     // up to the top of a capital
    int32_t half;       // up to the top of a small letter (x-height)
    int32_t descent;    // down to the bottom of a descender
    int32_t bottom;     // down to the last row of the cell
};

}  // namespace glyph
