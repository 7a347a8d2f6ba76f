#include "font/glyphs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "base/checked.h"

namespace glyph {

namespace {

// The cells of the low `width` bits of a row, leftmost pixel highest.
void spreadRow(uint32_t bits, int32_t width, std::vector<uint8_t>& cells) {
    cells.resize(size_t(width));
    for (int32_t x = 0; x < width; ++x) cells[size_t(x)] = (bits >> (width - 1 - x)) & 1;
}

// Reads glyph `c` of a font that lies wholly in `font`.
void readGlyphFrom(const Layout& layout, const uint8_t* font, int32_t c, TCharMatrix& matrix) {
    for (int32_t row = 0; row < layout.height; ++row)
        spreadRow(glyphRow(layout, font, c, row), layout.width, matrix[size_t(row)]);
}

// Reads glyph `c` one pixel at a time, for a font whose bytes reach below
// 0 or past the 32-bit range: fails at the first pixel that needs such a
// byte ("Range check error" below 0, "Integer overflow" past the range),
// so everything read before that pixel stays in place and the rest of the
// glyph is 0. Pixels whose byte lies past the end of the data are 0.
void readGlyphByPixel(const Layout& layout, int32_t offset, std::span<const uint8_t> data, int32_t c, TCharMatrix& matrix) {
    for (std::vector<uint8_t>& cells : matrix) cells.assign(size_t(layout.width), 0);
    const int64_t size = static_cast<int64_t>(data.size());
    for (int32_t row = 0; row < layout.height; ++row) {
        uint8_t* cells = matrix[size_t(row)].data();
        for (int32_t x = 0; x < layout.width; ++x) {
            const int64_t bit = layout.rowBit(c, row) + x;
            const int64_t byteIndex = offset + bit / 8;
            if (byteIndex > INT32_MAX) throwIntegerOverflow();
            if (byteIndex < 0) throwRangeCheckError();
            if (byteIndex >= size) continue;
            const int shift = layout.bitOrder == BitOrder::LeftmostHigh ? int(7 - bit % 8) : int(bit % 8);
            cells[x] = (data[size_t(byteIndex)] >> shift) & 1;
        }
    }
}

}  // namespace

void readGlyphs(const Layout& layout, int32_t offset, std::span<const uint8_t> data, TFontSymbols& symbols) {
    symbols.resize(size_t(layout.glyphCount));
    if (!glyphsReadable(layout, offset)) {
        // Glyph by glyph, so that those after a failing one keep what they held.
        for (int32_t c = 0; c < layout.glyphCount; ++c) {
            symbols[size_t(c)].resize(size_t(layout.height));
            readGlyphByPixel(layout, offset, data, c, symbols[size_t(c)]);
        }
        return;
    }
    for (TCharMatrix& matrix : symbols) matrix.resize(size_t(layout.height));
    if (layout.height == 0) return;
    // The font's bytes, 0 past the end of the data.
    const int64_t length = layout.byteLength();
    const int64_t available = std::clamp<int64_t>(int64_t(data.size()) - offset, 0, length);
    std::vector<uint8_t> padded;
    const uint8_t* font = data.data() + (available > 0 ? offset : 0);
    if (available < length) {
        padded.assign(size_t(length), 0);
        if (available > 0) std::memcpy(padded.data(), font, size_t(available));
        font = padded.data();
    }
    for (int32_t c = 0; c < layout.glyphCount; ++c) readGlyphFrom(layout, font, c, symbols[size_t(c)]);
}

TFontSymbols decodeGlyphs(const Layout& layout, std::span<const uint8_t> font) {
    TFontSymbols symbols;
    readGlyphs(layout, 0, font, symbols);
    return symbols;
}

void encodeGlyphs(const Layout& layout, const TFontSymbols& symbols, std::span<uint8_t> font) {
    if (symbols.size() != size_t(layout.glyphCount) || int64_t(font.size()) < layout.byteLength())
        throw std::invalid_argument("the glyphs or the bytes do not fit the layout");
    for (int32_t c = 0; c < layout.glyphCount; ++c) {
        const TCharMatrix& matrix = symbols[size_t(c)];
        if (matrix.size() != size_t(layout.height)) throw std::invalid_argument("a glyph of another height");
        for (int32_t row = 0; row < layout.height; ++row) {
            const std::vector<uint8_t>& cells = matrix[size_t(row)];
            if (cells.size() != size_t(layout.width)) throw std::invalid_argument("a glyph of another width");
            uint32_t bits = 0;
            for (const uint8_t cell : cells) bits = bits << 1 | (cell ? 1u : 0u);
            putGlyphRow(layout, font.data(), c, row, bits);
        }
    }
}

bool glyphsReadable(const Layout& layout, int32_t offset) {
    if (layout.height == 0) return true;
    return offset >= 0 && int64_t{offset} + layout.byteLength() - 1 <= INT32_MAX;
}

}  // namespace glyph
