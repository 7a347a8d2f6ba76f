/*
 * Turns a sheet pixel into a glyph index, and a glyph index into an enlarged picture of that
 * glyph. The hit test works out cell and row sizes by the same rules as SheetGeometry::of, so the
 * two have to change together. The picture is painted from the decoded matrices and not from font
 * bytes, so the symbols must belong to the layout passed with them. Neither function keeps state
 * between calls.
 */
#include "render/preview.h"

#include "base/checked.h"
#include "base/errors.h"
#include "font/fontkind.h"

namespace glyph {

std::optional<int32_t> glyphAt(const Layout& layout, int32_t scale, int32_t x, int32_t y) {
    // Only the products the hit test needs: the whole sheet's size may
    // overflow where a cell's does not.
    const int32_t cellW = checkedMul(scale, layout.width);
    const int32_t cellH = checkedMul(layout.height, scale);
    // An 8x8 font at scale 4 gives 8 * 4 + 4 = 36, so y 35 is still row 0 and y 36 is row 1.
    const int32_t rowHeight = sheetLookOf(layout).bandBelowRows ? checkedAdd(cellH, scale) : cellH;
    if (cellW == 0 || rowHeight == 0) throw GlyphError(kDivisionByZero);

    const int32_t col = x / cellW;
    const int32_t row = y / rowHeight;
    if (col < 0 || col >= kSheetColumns || row < 0) return std::nullopt;
    // Rounded up so that a partly filled last row counts; the index check below turns away its
    // missing cells.
    if (row >= (layout.glyphCount + kSheetColumns - 1) / kSheetColumns) return std::nullopt;
    const int32_t index = row * kSheetColumns + col;
    if (index >= layout.glyphCount) return std::nullopt;
    return index;
}

std::optional<Bitmap> DrawPreview(const Layout& layout, const TFontSymbols& symbols, int32_t index) {
    if (index < 0 || index >= layout.glyphCount) return std::nullopt;
    const int32_t cellW = layout.width;
    const int32_t cellH = layout.height;
    const int32_t scale = sheetLookOf(layout).previewScale;

    Bitmap preview(cellW * scale + 2 * kPreviewMargin, cellH * scale + 2 * kPreviewMargin);
    if (static_cast<size_t>(index) >= symbols.size()) return preview;
    const TCharMatrix& matrix = symbols[static_cast<size_t>(index)];
    for (int32_t y = 0; y < cellH && static_cast<size_t>(y) < matrix.size(); ++y) {
        const std::vector<uint8_t>& cells = matrix[static_cast<size_t>(y)];
        for (int32_t x = 0; x < cellW && static_cast<size_t>(x) < cells.size(); ++x) {
            if (cells[static_cast<size_t>(x)] != 1) continue;
            preview.fillRect(x * scale + kPreviewMargin, y * scale + kPreviewMargin,
                             (x + 1) * scale + kPreviewMargin, (y + 1) * scale + kPreviewMargin, kBlack);
        }
    }
    return preview;
}

}  // namespace glyph
