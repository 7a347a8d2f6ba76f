#pragma once
// The font sheet: all 256 glyphs of a font as a 16 x 16 grid, every font
// pixel a scale x scale square, plus the glyph matrices the preview reads.

#include <cstdint>
#include <span>
#include <vector>

#include "render/bitmap.h"

namespace glyph {

// One glyph: [row][column] cells holding 0 (background) or 1 (ink).
using TCharMatrix = std::vector<std::vector<uint8_t>>;
// The matrices of all 256 glyphs, indexed by character code.
using TFontSymbols = std::vector<TCharMatrix>;

inline constexpr int32_t kSheetColumns = 16;

// Sizes of a sheet, every product and sum checked for 32-bit overflow.
struct SheetGeometry {
    int32_t width;            // character width (GetCharWidth)
    int32_t cellW, cellH;     // one glyph in font pixels
    int32_t bytesPerRow;
    int32_t verticalSpacing;  // white band under each row: one font pixel for 6x6 and 8x8
    int32_t rowPitch;         // scale * cellH + verticalSpacing
    int32_t imgW, imgH;       // the sheet in pixels

    static SheetGeometry of(int32_t fontHeight, int32_t scale);
};

// Draws the sheet of the font at `offset` in `data` into `sheet`. Glyph
// matrices are rebuilt into `symbols` (256 entries) as glyphs are read, so
// when reading fails part way ("Range check error" for a negative offset,
// "Integer overflow" past the 32-bit range) the matrices before the failing
// glyph are new, the rest keep what they held, and `sheet` is unchanged.
// Bytes past the end of `data` are white. A sheet over the bitmap limit
// fails with "Out of memory" before any matrix changes.
//
// `sheet` keeps its memory when its size stays (stepping the offset), and
// gives it up before new memory is taken otherwise, so that two full-size
// sheets never exist at once: when that memory cannot be had, `sheet` is
// left empty.
void DrawFont(int32_t fontHeight, int32_t offset, int32_t scale, std::span<const uint8_t> data,
              TFontSymbols& symbols, Bitmap& sheet);

// The same into a new picture.
Bitmap DrawFont(int32_t fontHeight, int32_t offset, int32_t scale, std::span<const uint8_t> data,
                TFontSymbols& symbols);

// Whether DrawFont would succeed for these values (short of the memory
// itself running out): the checks it makes, without drawing.
bool sheetDrawable(int32_t fontHeight, int32_t offset, int32_t scale);

}  // namespace glyph
