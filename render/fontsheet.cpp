#include "render/fontsheet.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/checked.h"
#include "base/errors.h"
#include "font/fontkind.h"

namespace glyph {

SheetGeometry SheetGeometry::of(const Layout& layout, int32_t scale) {
    SheetGeometry g{};
    g.cellW = layout.width;
    g.cellH = layout.height;
    g.rows = (layout.glyphCount + kSheetColumns - 1) / kSheetColumns;
    g.verticalSpacing = sheetLookOf(layout).bandBelowRows ? scale : 0;
    g.rowPitch = checkedAdd(checkedMul(scale, g.cellH), g.verticalSpacing);
    g.imgW = checkedMul(checkedMul(kSheetColumns, g.cellW), scale);
    g.imgH = checkedMul(g.rowPitch, g.rows);
    return g;
}

namespace {

// Turns font bits into sheet pixels: every bit becomes `scale` pixels of
// three bytes, black for ink and white otherwise. Nibbles are copied from
// sixteen ready-made patterns in 16-byte pieces of fixed size, which the
// compiler turns into plain vector moves instead of library calls.
class LinePainter {
public:
    explicit LinePainter(int32_t scale)
        : nibbleBytes_(static_cast<size_t>(scale) * 3 * 4),
          pieces_((nibbleBytes_ + kPiece - 1) / kPiece),
          patterns_(16 * pieces_ * kPiece, kWhite) {
        const size_t squareBytes = nibbleBytes_ / 4;
        for (size_t nibble = 0; nibble < 16; ++nibble)
            for (size_t bit = 0; bit < 4; ++bit)
                if (nibble & (8 >> bit)) std::memset(pattern(nibble) + bit * squareBytes, kBlack, squareBytes);
    }

    // Writes the pixels of `count` bytes of bits to `out`. A nibble's last
    // piece may reach past it; the next nibble overwrites that, and the
    // line's last nibble is copied exactly.
    void paint(const uint8_t* bits, size_t count, uint8_t* out) const {
        for (size_t i = 0; i + 1 < count; ++i, out += 2 * nibbleBytes_) {
            copyPieces(pattern(bits[i] >> 4), out);
            copyPieces(pattern(bits[i] & 0xF), out + nibbleBytes_);
        }
        copyPieces(pattern(bits[count - 1] >> 4), out);
        std::memcpy(out + nibbleBytes_, pattern(bits[count - 1] & 0xF), nibbleBytes_);
    }

private:
    static constexpr size_t kPiece = 16;

    // Up to scale 5 a nibble is at most four pieces: copied without a loop.
    void copyPieces(const uint8_t* from, uint8_t* to) const {
        switch (pieces_) {
            case 1: std::memcpy(to, from, kPiece); return;
            case 2: std::memcpy(to, from, 2 * kPiece); return;
            case 3: std::memcpy(to, from, 3 * kPiece); return;
            case 4: std::memcpy(to, from, 4 * kPiece); return;
            default:
                for (size_t piece = 0; piece < pieces_; ++piece)
                    std::memcpy(to + piece * kPiece, from + piece * kPiece, kPiece);
        }
    }

    uint8_t* pattern(size_t nibble) { return patterns_.data() + nibble * pieces_ * kPiece; }
    const uint8_t* pattern(size_t nibble) const { return patterns_.data() + nibble * pieces_ * kPiece; }

    size_t nibbleBytes_;
    size_t pieces_;
    std::vector<uint8_t> patterns_;
};

// `count` bytes of the data from `first` (not negative) on, 0 past its end.
void copyOrZero(std::span<const uint8_t> data, int64_t first, size_t count, uint8_t* out) {
    const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(data.size()) - first);
    const size_t available = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(count)));
    if (available > 0) std::memcpy(out, data.data() + first, available);
    std::memset(out + available, 0, count - available);
}

// The bits of sheet row `sheetRow`, font row `fontRow`: glyphs 16r..16r+15
// side by side, leftmost pixel highest, as 2 * width bytes (at most 64).
// Glyphs past the last are blank.
using LineBits = std::array<uint8_t, 2 * kMaxCellWidth>;

// Where the sixteen glyphs' row lies whole in the font's bytes, as in a
// scan-line font packed leftmost pixel first, it is copied from the data:
// packing the decoded cells back into bytes costs as much again as painting
// at the initial scales.
bool rowLiesInData(const Layout& layout, int32_t sheetRow) {
    return layout.arrangement == Arrangement::ScanLines && layout.bitOrder == BitOrder::LeftmostHigh &&
           (sheetRow + 1) * kSheetColumns <= layout.glyphCount;
}

void lineFromData(const Layout& layout, int32_t offset, int32_t sheetRow, int32_t fontRow, std::span<const uint8_t> data,
                  uint8_t* bits) {
    const size_t lineBytes = size_t(layout.width) * 2;
    copyOrZero(data, int64_t{offset} + layout.rowBit(sheetRow * kSheetColumns, fontRow) / 8, lineBytes, bits);
}

void lineFromGlyphs(const Layout& layout, const TFontSymbols& symbols, int32_t sheetRow, int32_t fontRow, uint8_t* bits) {
    std::memset(bits, 0, size_t(layout.width) * 2);
    for (int32_t column = 0; column < kSheetColumns; ++column) {
        const size_t c = size_t(sheetRow * kSheetColumns + column);
        if (c >= symbols.size()) break;
        const std::vector<uint8_t>& cells = symbols[c][size_t(fontRow)];
        for (size_t x = 0; x < cells.size(); ++x) {
            const size_t bit = size_t(column) * size_t(layout.width) + x;
            if (cells[x]) bits[bit / 8] |= uint8_t(0x80 >> (bit % 8));
        }
    }
}

// Paints the whole sheet. Sheet row r, font row y shows glyphs
// 16r..16r+15 side by side: the line is built from their bits and copied to
// the scale - 1 lines below it. Called only after every glyph was decoded,
// so all byte indices are known to be in range.
void paintSheet(const Layout& layout, const SheetGeometry& g, int32_t offset, int32_t scale,
                std::span<const uint8_t> data, const TFontSymbols& symbols, Bitmap& sheet) {
    const LinePainter painter(scale);
    const size_t lineBytes = static_cast<size_t>(g.cellW) * 2;
    const size_t stride = sheet.stride();
    for (int32_t sheetRow = 0; sheetRow < g.rows; ++sheetRow) {
        const int32_t top = sheetRow * g.rowPitch;
        const bool fromData = rowLiesInData(layout, sheetRow);
        for (int32_t fontRow = 0; fontRow < g.cellH; ++fontRow) {
            LineBits bits;
            if (fromData) lineFromData(layout, offset, sheetRow, fontRow, data, bits.data());
            else lineFromGlyphs(layout, symbols, sheetRow, fontRow, bits.data());
            uint8_t* line = sheet.row(top + fontRow * scale);
            painter.paint(bits.data(), lineBytes, line);
            // Rows are contiguous: the lines done so far are copied below
            // themselves, doubling each time.
            for (size_t done = 1; done < size_t(scale);) {
                const size_t copied = std::min(done, size_t(scale) - done);
                std::memcpy(line + done * stride, line, copied * stride);
                done += copied;
            }
        }
        const int32_t band = top + g.cellH * scale;
        if (g.verticalSpacing > 0) std::memset(sheet.row(band), kWhite, size_t(g.verticalSpacing) * stride);
    }
}

}  // namespace

void DrawFont(const Layout& layout, int32_t offset, int32_t scale, std::span<const uint8_t> data,
              TFontSymbols& symbols, Bitmap& sheet) {
    const SheetGeometry g = SheetGeometry::of(layout, scale);
    checkBitmapSize(g.imgW, g.imgH);
    readGlyphs(layout, offset, data, symbols);
    if (sheet.width() != g.imgW || sheet.height() != g.imgH) {
        sheet = Bitmap();
        sheet = Bitmap::uninitialised(g.imgW, g.imgH);
    }
    if (!sheet.empty()) paintSheet(layout, g, offset, scale, data, symbols, sheet);
}

Bitmap DrawFont(const Layout& layout, int32_t offset, int32_t scale, std::span<const uint8_t> data,
                TFontSymbols& symbols) {
    Bitmap sheet;
    DrawFont(layout, offset, scale, data, symbols, sheet);
    return sheet;
}

bool sheetDrawable(const Layout& layout, int32_t offset, int32_t scale) {
    try {
        const SheetGeometry g = SheetGeometry::of(layout, scale);
        checkBitmapSize(g.imgW, g.imgH);
    } catch (const GlyphError&) {
        return false;
    }
    return glyphsReadable(layout, offset);
}

}  // namespace glyph
