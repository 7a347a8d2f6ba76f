#pragma once
// Where the baseline and the guide lines of each kind's glyphs lie, for the
// formats that record them.

#include <cstdint>

#include "font/fontkind.h"

namespace glyph {

// GEM's terms: distances in pixel rows from the baseline row, which is the
// lowest row of a capital letter. top + bottom + 1 is the glyph height.
struct FontMetrics {
    int32_t pointSize;  // the size GEM programs ask for
    int32_t top;        // up to the first row of the cell
    int32_t ascent;     // up to the top of a capital
    int32_t half;       // up to the top of a small letter (x-height)
    int32_t descent;    // down to the bottom of a descender
    int32_t bottom;     // down to the last row of the cell
};

// The metrics of the kind of the given height; read off the TOS fonts' H, x
// and g, 16x32 as 8x16 doubled. Any other height gets the baseline on the
// last row.
FontMetrics fontMetrics(const FontKind& kind);

}  // namespace glyph
