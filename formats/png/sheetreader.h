#pragma once
// A sheet PNG of a kind, as `sheet` and the window's S write it, at any
// scale, possibly painted on: the glyphs 16 to a row, each font pixel a
// square of scale x scale pixels, and for the 6x6 and 8x8 kinds a band one
// font pixel high under each row, which is not read.
//
// The dark-pixel rule: a sheet pixel's luma is 0.299 R + 0.587 G + 0.114 B
// of its 8-bit sRGB values, after it is laid over white by its alpha (a
// transparent pixel is white). A font pixel is ink when the mean luma of its
// square is below half of 255. So black on white reads as drawn, grey edges
// of an anti-aliased stroke count where they are darker than mid-grey, and
// colours count by how dark they are (pure red, luma 76, is ink; yellow,
// 226, is not). Every PNG colour type, bit depth and interlacing is read, by
// libpng; 16-bit samples count as stored, scaled to 8 bits.

#include <cstdint>
#include <span>

#include "formats/fontfile.h"

namespace glyph {

bool looksLikePng(std::span<const uint8_t> bytes);

// The glyphs of `kind`'s sheet, by position. Throws GlyphError
// (badFontFileText) for a PNG libpng cannot decode and one whose size is
// not a whole number of the kind's cells at any scale.
FontFile readSheetFile(std::span<const uint8_t> bytes, const Layout& kind);

// Whether the mean of the luma of `count` pixels summed in thousandths
// (0.299 R + 0.587 G + 0.114 B times 1000) is dark.
inline bool darkOnAverage(uint64_t lumaThousandths, uint64_t count) { return 2 * lumaThousandths < count * 255000; }

}  // namespace glyph
