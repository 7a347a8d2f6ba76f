#pragma once
// The font sheet: all glyphs of a font as a grid 16 glyphs wide (16 x 16
// for 256 glyphs, 16 x 8 for 128), every font pixel a scale x scale square,
// plus the glyph matrices the preview reads.

#include <cstdint>
#include <span>
#include <vector>

#include "font/glyphs.h"
#include "font/layout.h"
#include "render/bitmap.h"

namespace glyph {

inline constexpr int32_t kSheetColumns = 16;

// Sizes of a sheet, every product and sum checked for 32-bit overflow.
struct SheetGeometry {
    int32_t cellW, cellH;     // one glyph in font pixels
    int32_t rows;             // of glyphs
    int32_t verticalSpacing;  // white band under each row: one font pixel for 6x6 and 8x8
    int32_t rowPitch;         // scale * cellH + verticalSpacing
    int32_t imgW, imgH;       // the sheet in pixels

    static SheetGeometry of(const Layout& layout, int32_t scale);
};

// Decodes the glyphs of the font of `layout` at `offset` in `data` into
// `symbols` (readGlyphs) and draws the sheet of the same bits into `sheet`,
// with the layout's look (sheetLookOf). Bits past the end
// of `data` are white. When decoding fails part way it fails as readGlyphs
// does, and `sheet` is unchanged. A sheet over the bitmap limit fails with
// "Out of memory" before any matrix changes.
//
// `sheet` keeps its memory when its size stays (stepping the offset), and
// gives it up before new memory is taken otherwise, so that two full-size
// sheets never exist at once: when that memory cannot be had, `sheet` is
// left empty.
void DrawFont(const Layout& layout, int32_t offset, int32_t scale, std::span<const uint8_t> data,
              TFontSymbols& symbols, Bitmap& sheet);

// The same into a new picture.
Bitmap DrawFont(const Layout& layout, int32_t offset, int32_t scale, std::span<const uint8_t> data,
                TFontSymbols& symbols);

// Whether DrawFont would succeed for these values (short of the memory
// itself running out): the checks it makes, without drawing.
bool sheetDrawable(const Layout& layout, int32_t offset, int32_t scale);

}  // namespace glyph
