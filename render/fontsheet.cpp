#include "render/fontsheet.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/checked.h"
#include "base/errors.h"

namespace glyph {

SheetGeometry SheetGeometry::of(const FontKind& kind, int32_t scale) {
    SheetGeometry g{};
    g.cellW = kind.width;
    g.cellH = kind.height;
    g.verticalSpacing = kind.bandBelowRows ? scale : 0;
    g.rowPitch = checkedAdd(checkedMul(scale, g.cellH), g.verticalSpacing);
    g.imgW = checkedMul(checkedMul(kSheetColumns, g.cellW), scale);
    g.imgH = checkedMul(g.rowPitch, 16);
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

// Up to eight 0/1 cells as font bits, the first cell in the top bit of the
// result's low `count` bits.
uint64_t packCells(const uint8_t* cells, int32_t count) {
    uint64_t eight = 0;
    std::memcpy(&eight, cells, static_cast<size_t>(count));
    return (eight * 0x8040201008040201ull) >> 56 >> (8 - count);
}

// Row `fontRow` of glyphs `first`..`first + 15` side by side, as font bits
// packed most significant first: 2 * width bytes, as in the scan line.
void packRow(const TFontSymbols& symbols, int32_t first, int32_t fontRow, int32_t width, uint8_t* bits) {
    if (width % 8 == 0) {  // whole bytes: one per eight cells
        for (int32_t c = first; c < first + kSheetColumns; ++c) {
            const uint8_t* cells = symbols[static_cast<size_t>(c)][static_cast<size_t>(fontRow)].data();
            for (int32_t x = 0; x < width; x += 8) *bits++ = static_cast<uint8_t>(packCells(cells + x, 8));
        }
        return;
    }
    uint32_t pending = 0;  // bits not yet written, at the low end
    int32_t pendingCount = 0;
    for (int32_t c = first; c < first + kSheetColumns; ++c) {
        pending = pending << width | static_cast<uint32_t>(packCells(symbols[static_cast<size_t>(c)][static_cast<size_t>(fontRow)].data(), width));
        pendingCount += width;
        while (pendingCount >= 8) {
            pendingCount -= 8;
            *bits++ = static_cast<uint8_t>(pending >> pendingCount);
        }
    }
}

// Paints the whole sheet from the decoded glyphs, every byte once. Sheet row
// r, font row y shows glyphs 16r..16r+15 side by side: the line is built
// from their cells and copied to the scale - 1 lines below it.
void paintSheet(const SheetGeometry& g, int32_t scale, const TFontSymbols& symbols, Bitmap& sheet) {
    const LinePainter painter(scale);
    const size_t lineBytes = static_cast<size_t>(g.cellW) * 2;  // at most 32
    const size_t stride = sheet.stride();
    for (int32_t sheetRow = 0; sheetRow < 16; ++sheetRow) {
        const int32_t top = sheetRow * g.rowPitch;
        for (int32_t fontRow = 0; fontRow < g.cellH; ++fontRow) {
            uint8_t bits[32];
            packRow(symbols, sheetRow * kSheetColumns, fontRow, g.cellW, bits);
            uint8_t* line = sheet.row(top + fontRow * scale);
            painter.paint(bits, lineBytes, line);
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

void DrawFont(const FontKind& kind, int32_t offset, int32_t scale, std::span<const uint8_t> data,
              TFontSymbols& symbols, Bitmap& sheet) {
    const SheetGeometry g = SheetGeometry::of(kind, scale);
    checkBitmapSize(g.imgW, g.imgH);
    readGlyphs(kind, offset, data, symbols);
    if (sheet.width() != g.imgW || sheet.height() != g.imgH) {
        sheet = Bitmap();
        sheet = Bitmap::uninitialised(g.imgW, g.imgH);
    }
    if (!sheet.empty()) paintSheet(g, scale, symbols, sheet);
}

Bitmap DrawFont(const FontKind& kind, int32_t offset, int32_t scale, std::span<const uint8_t> data,
                TFontSymbols& symbols) {
    Bitmap sheet;
    DrawFont(kind, offset, scale, data, symbols, sheet);
    return sheet;
}

bool sheetDrawable(const FontKind& kind, int32_t offset, int32_t scale) {
    try {
        const SheetGeometry g = SheetGeometry::of(kind, scale);
        checkBitmapSize(g.imgW, g.imgH);
    } catch (const GlyphError&) {
        return false;
    }
    return glyphsReadable(kind, offset);
}

}  // namespace glyph
