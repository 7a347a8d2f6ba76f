#include "render/fontsheet.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/checked.h"
#include "base/errors.h"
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

// The byte at `index` (not negative), or 0 past the end of the data.
uint8_t byteOrZero(std::span<const uint8_t> data, int64_t index) {
    return index < static_cast<int64_t>(data.size()) ? data[static_cast<size_t>(index)] : 0;
}

// The eight cells of a byte's bits, most significant first.
constexpr std::array<std::array<uint8_t, 8>, 256> kByteCells = [] {
    std::array<std::array<uint8_t, 8>, 256> table{};
    for (size_t byte = 0; byte < 256; ++byte)
        for (size_t bit = 0; bit < 8; ++bit) table[byte][bit] = (byte >> (7 - bit)) & 1;
    return table;
}();

// One row of a glyph from the three bytes that may hold its bits, `skip`
// bits into the first (a 6-pixel row may straddle two bytes, a 16-pixel one
// fills two), spread into cells eight at a time.
void spreadRow(const uint8_t (&bytes)[3], int32_t skip, int32_t width, uint8_t* cells) {
    const uint32_t window = uint32_t{bytes[0]} << 16 | uint32_t{bytes[1]} << 8 | bytes[2];
    for (int32_t x = 0; x < width; x += 8) {
        const std::array<uint8_t, 8>& spread = kByteCells[(window >> (16 - skip - x)) & 0xFF];
        if (width - x >= 8) std::memcpy(cells + x, spread.data(), 8);
        else std::copy_n(spread.data(), width - x, cells + x);
    }
}

// Reads glyph `c` into `matrix` (cellH rows). Pixels whose byte lies past the
// end of the data are 0. A byte index below zero or beyond the 32-bit range
// fails at the first pixel that needs it, so everything read before that
// pixel stays in place and the rest of the glyph is 0.
void readGlyph(const SheetGeometry& g, int32_t offset, std::span<const uint8_t> data, int32_t c,
               TCharMatrix& matrix) {
    if (g.cellH == 0) return;
    // As pixelAddress has it: row r of glyph c starts `skip` bits into byte
    // offset + r * bytesPerRow + c * width / 8.
    const int64_t firstBit = int64_t{c} * g.width;
    const int64_t first = offset + firstBit / 8;
    const int64_t last = offset + int64_t{g.cellH - 1} * g.bytesPerRow + (firstBit + g.width - 1) / 8;
    if (first >= 0 && last <= INT32_MAX) {
        const int32_t skip = static_cast<int32_t>(firstBit % 8);
        const int64_t size = static_cast<int64_t>(data.size());
        for (int32_t row = 0; row < g.cellH; ++row) {
            const int64_t at = first + int64_t{row} * g.bytesPerRow;
            matrix[row].resize(g.cellW);
            uint8_t* cells = matrix[row].data();
            if (g.width % 8 == 0) {  // whole bytes: one table entry each
                for (int32_t x = 0; x < g.width; x += 8)
                    std::memcpy(cells + x, kByteCells[byteOrZero(data, at + x / 8)].data(), 8);
                continue;
            }
            uint8_t bytes[3];
            if (at + 3 <= size) std::memcpy(bytes, data.data() + at, 3);
            else for (int64_t k = 0; k < 3; ++k) bytes[k] = byteOrZero(data, at + k);
            spreadRow(bytes, skip, g.width, cells);
        }
        return;
    }

    for (std::vector<uint8_t>& cells : matrix) cells.assign(g.cellW, 0);
    const int64_t size = static_cast<int64_t>(data.size());
    for (int32_t row = 0; row < g.cellH; ++row) {
        uint8_t* cells = matrix[row].data();
        for (int32_t x = 0; x < g.cellW; ++x) {
            PixelAddress at = pixelAddress(g.width, offset, c, row, x);
            if (at.byteIndex > INT32_MAX) throwIntegerOverflow();
            if (at.byteIndex < 0) throwRangeCheckError();
            if (at.byteIndex < size) cells[x] = (data[static_cast<size_t>(at.byteIndex)] >> at.bitIndex) & 1;
        }
    }
}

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

// Paints the whole sheet, every byte once. Sheet row r, font row y shows
// glyphs 16r..16r+15 side by side, which are 2 * width consecutive bytes of
// the font's scan line y: the line is built from them and copied to the
// scale - 1 lines below it. Called only after every glyph was read, so all
// those byte indices are known to be in range.
void paintSheet(const SheetGeometry& g, int32_t offset, int32_t scale, std::span<const uint8_t> data,
                Bitmap& sheet) {
    const LinePainter painter(scale);
    const size_t lineBytes = static_cast<size_t>(g.width) * 2;  // at most 32
    const size_t stride = sheet.stride();
    for (int32_t sheetRow = 0; sheetRow < 16; ++sheetRow) {
        const int32_t top = sheetRow * g.rowPitch;
        for (int32_t fontRow = 0; fontRow < g.cellH; ++fontRow) {
            const int64_t first =
                int64_t{offset} + int64_t{fontRow} * g.bytesPerRow + int64_t{sheetRow} * int64_t(lineBytes);
            uint8_t bits[32];
            if (first + int64_t(lineBytes) <= int64_t(data.size()))
                std::memcpy(bits, data.data() + first, lineBytes);
            else
                for (size_t k = 0; k < lineBytes; ++k) bits[k] = byteOrZero(data, first + int64_t(k));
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

void DrawFont(int32_t fontHeight, int32_t offset, int32_t scale, std::span<const uint8_t> data,
              TFontSymbols& symbols, Bitmap& sheet) {
    const SheetGeometry g = SheetGeometry::of(fontHeight, scale);
    checkBitmapSize(g.imgW, g.imgH);

    symbols.resize(256);
    for (int32_t c = 0; c < 256; ++c) {
        symbols[c].resize(g.cellH);
        readGlyph(g, offset, data, c, symbols[c]);
    }
    if (sheet.width() != g.imgW || sheet.height() != g.imgH) {
        sheet = Bitmap();
        sheet = Bitmap::uninitialised(g.imgW, g.imgH);
    }
    if (!sheet.empty()) paintSheet(g, offset, scale, data, sheet);
}

Bitmap DrawFont(int32_t fontHeight, int32_t offset, int32_t scale, std::span<const uint8_t> data,
                TFontSymbols& symbols) {
    Bitmap sheet;
    DrawFont(fontHeight, offset, scale, data, symbols, sheet);
    return sheet;
}

bool sheetDrawable(int32_t fontHeight, int32_t offset, int32_t scale) {
    SheetGeometry g;
    try {
        g = SheetGeometry::of(fontHeight, scale);
        checkBitmapSize(g.imgW, g.imgH);
    } catch (const GlyphError&) {
        return false;
    }
    if (g.cellH == 0) return true;
    // The bytes read lie between the offset and the last byte of the last
    // glyph's last row; reading fails when they leave 0..INT32_MAX.
    const int64_t last = int64_t{offset} + int64_t{g.cellH - 1} * g.bytesPerRow + (int64_t{256} * g.width - 1) / 8;
    return offset >= 0 && last <= INT32_MAX;
}

}  // namespace glyph
