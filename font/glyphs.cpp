#include "font/glyphs.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/checked.h"

namespace glyph {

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

// Reads glyph `c` into `matrix` (one vector of cells per row). Pixels whose byte lies past the
// end of the data are 0. A byte index below zero or beyond the 32-bit range
// fails at the first pixel that needs it, so everything read before that
// pixel stays in place and the rest of the glyph is 0.
void readGlyph(const FontKind& kind, int32_t offset, std::span<const uint8_t> data, int32_t c, TCharMatrix& matrix) {
    if (kind.height == 0) return;
    // As pixelAddress has it: row r of glyph c starts `skip` bits into byte
    // offset + r * bytesPerRow + c * width / 8.
    const int64_t firstBit = int64_t{c} * kind.width;
    const int64_t first = offset + firstBit / 8;
    const int64_t last = offset + int64_t{kind.height - 1} * kind.bytesPerRow + (firstBit + kind.width - 1) / 8;
    if (first >= 0 && last <= INT32_MAX) {
        const int32_t skip = static_cast<int32_t>(firstBit % 8);
        const int64_t size = static_cast<int64_t>(data.size());
        for (int32_t row = 0; row < kind.height; ++row) {
            const int64_t at = first + int64_t{row} * kind.bytesPerRow;
            matrix[row].resize(kind.width);
            uint8_t* cells = matrix[row].data();
            if (kind.width % 8 == 0) {  // whole bytes: one table entry each
                for (int32_t x = 0; x < kind.width; x += 8)
                    std::memcpy(cells + x, kByteCells[byteOrZero(data, at + x / 8)].data(), 8);
                continue;
            }
            uint8_t bytes[3];
            if (at + 3 <= size) std::memcpy(bytes, data.data() + at, 3);
            else for (int64_t k = 0; k < 3; ++k) bytes[k] = byteOrZero(data, at + k);
            spreadRow(bytes, skip, kind.width, cells);
        }
        return;
    }

    for (std::vector<uint8_t>& cells : matrix) cells.assign(kind.width, 0);
    const int64_t size = static_cast<int64_t>(data.size());
    for (int32_t row = 0; row < kind.height; ++row) {
        uint8_t* cells = matrix[row].data();
        for (int32_t x = 0; x < kind.width; ++x) {
            PixelAddress at = pixelAddress(kind.width, offset, c, row, x);
            if (at.byteIndex > INT32_MAX) throwIntegerOverflow();
            if (at.byteIndex < 0) throwRangeCheckError();
            if (at.byteIndex < size) cells[x] = (data[static_cast<size_t>(at.byteIndex)] >> at.bitIndex) & 1;
        }
    }
}

}  // namespace

void readGlyphs(const FontKind& kind, int32_t offset, std::span<const uint8_t> data, TFontSymbols& symbols) {
    symbols.resize(256);
    for (int32_t c = 0; c < 256; ++c) {
        symbols[c].resize(kind.height);
        readGlyph(kind, offset, data, c, symbols[c]);
    }
}

bool glyphsReadable(const FontKind& kind, int32_t offset) {
    if (kind.height == 0) return true;
    // The bytes read lie between the offset and the last byte of the last
    // glyph's last row.
    const int64_t last = int64_t{offset} + int64_t{kind.height - 1} * kind.bytesPerRow + (int64_t{256} * kind.width - 1) / 8;
    return offset >= 0 && last <= INT32_MAX;
}

}  // namespace glyph
