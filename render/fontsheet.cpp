#include "render/fontsheet.h"

#include <cstring>

#include "base/checked.h"
#include "font/fontkind.h"

namespace glyph {

SheetGeometry SheetGeometry::of(int32_t fontHeight, int32_t scale) {
    SheetGeometry g{};
    g.width = GetCharWidth(fontHeight);
    g.cellW = g.width;
    g.cellH = fontHeight;
    g.bytesPerRow = bytesPerRowForWidth(g.width);
    g.verticalSpacing = (fontHeight == 6 || fontHeight == 8) ? scale : 0;
    g.rowPitch = checkedAdd(checkedMul(scale, g.cellH), g.verticalSpacing);
    g.imgW = checkedMul(checkedMul(kSheetColumns, g.cellW), scale);
    g.imgH = checkedMul(g.rowPitch, 16);
    return g;
}

namespace {

// Reads glyph `c` into `matrix` (already cellH x cellW zeros). Pixels whose
// byte lies past the end of the data stay 0. A byte index below zero or
// beyond the 32-bit range fails at the first pixel that needs it, so
// everything read before that pixel stays in place.
void readGlyph(const SheetGeometry& g, int32_t offset, std::span<const uint8_t> data, int32_t c,
               TCharMatrix& matrix) {
    if (g.cellH == 0) return;
    const int64_t size = static_cast<int64_t>(data.size());
    const int64_t first = pixelAddress(g.width, offset, c, 0, 0).byteIndex;
    const int64_t last = pixelAddress(g.width, offset, c, g.cellH - 1, g.cellW - 1).byteIndex;
    const bool checkEachPixel = first < 0 || last > INT32_MAX;

    for (int32_t row = 0; row < g.cellH; ++row) {
        uint8_t* cells = matrix[row].data();
        for (int32_t x = 0; x < g.cellW; ++x) {
            PixelAddress at = pixelAddress(g.width, offset, c, row, x);
            if (checkEachPixel) {
                if (at.byteIndex > INT32_MAX) throwIntegerOverflow();
                if (at.byteIndex < 0) throwRangeCheckError();
            }
            if (at.byteIndex < size) cells[x] = (data[static_cast<size_t>(at.byteIndex)] >> at.bitIndex) & 1;
        }
    }
}

// Paints the ink of every matrix: each sheet line of a glyph row is built
// once and copied to the scale - 1 lines below it.
void paintSheet(const SheetGeometry& g, int32_t scale, const TFontSymbols& symbols, Bitmap& sheet) {
    const size_t squareBytes = static_cast<size_t>(scale) * 3;
    for (int32_t sheetRow = 0; sheetRow < 16; ++sheetRow) {
        for (int32_t fontRow = 0; fontRow < g.cellH; ++fontRow) {
            const int32_t top = sheetRow * g.rowPitch + fontRow * scale;
            uint8_t* line = sheet.row(top);
            bool anyInk = false;
            for (int32_t col = 0; col < kSheetColumns; ++col) {
                const std::vector<uint8_t>& cells = symbols[sheetRow * kSheetColumns + col][fontRow];
                uint8_t* cell = line + static_cast<size_t>(col) * g.cellW * squareBytes;
                for (int32_t x = 0; x < g.cellW; ++x) {
                    if (cells[x]) {
                        std::memset(cell + x * squareBytes, kBlack, squareBytes);
                        anyInk = true;
                    }
                }
            }
            if (!anyInk) continue;
            for (int32_t copy = 1; copy < scale; ++copy) std::memcpy(sheet.row(top + copy), line, sheet.stride());
        }
    }
}

}  // namespace

Bitmap DrawFont(int32_t fontHeight, int32_t offset, int32_t scale, std::span<const uint8_t> data,
                TFontSymbols& symbols) {
    const SheetGeometry g = SheetGeometry::of(fontHeight, scale);
    Bitmap sheet(g.imgW, g.imgH);

    symbols.resize(256);
    for (int32_t c = 0; c < 256; ++c) {
        TCharMatrix& matrix = symbols[c];
        matrix.resize(g.cellH);
        for (std::vector<uint8_t>& cells : matrix) cells.assign(g.cellW, 0);
        readGlyph(g, offset, data, c, matrix);
    }
    if (scale > 0) paintSheet(g, scale, symbols, sheet);
    return sheet;
}

}  // namespace glyph
