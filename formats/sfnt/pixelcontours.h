#pragma once
// A glyph's ink as outlines: the edges between ink and background pixels,
// joined into closed contours for the outline font formats.

#include <cstdint>
#include <vector>

#include "font/glyphs.h"

namespace glyph {

// A pixel corner: x counted from the cell's left edge, y up from its bottom
// edge, both in pixels.
struct GridPoint {
    int32_t x, y;
    constexpr bool operator==(const GridPoint&) const = default;
};
// A closed polygon of corners; the last joins the first.
using Contour = std::vector<GridPoint>;

// The outlines of the ink of `matrix` ([row][column], row 0 at the top):
//  - every point is a corner (where the edge turns), so a rectangle of
//    ink, however many pixels, is one contour of four points;
//  - ink lies to the right of each edge: outer contours run clockwise,
//    holes counter-clockwise, so the ink is what the contours enclose under
//    both the nonzero and the even-odd rule, and nowhere twice;
//  - no contour passes a corner twice, so none touches or crosses itself:
//    pixels that meet only at a corner belong to contours that meet there;
//  - no two contours cross.
// A blank glyph has no contours.
std::vector<Contour> traceContours(const TCharMatrix& matrix);

}  // namespace glyph
