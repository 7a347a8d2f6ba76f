#pragma once
// How a bitmap font lies in memory: the cell, how many glyphs, in which
// arrangement, and the one rule every reader of font bytes goes through to
// find a glyph's row.
//
// Pixel x of row r of glyph g is bit
//     r * rowStrideBits() + g * glyphStrideBits() + x
// counted from the font's first byte, eight to a byte, the leftmost pixel in
// a byte's highest bit (or its lowest, for BitOrder::LeftmostLow).
//   ScanLines:       scan line r of every glyph side by side, `width` bits
//                    each with no gaps (the TOS system fonts, GEM forms);
//                    a row is one scan line of all glyphs.
//   GlyphAfterGlyph: each glyph's rows one after another, every row whole
//                    bytes (PC BIOS and console fonts, PSF files).

#include <array>
#include <cstddef>
#include <cstdint>

#include "charsets/characterset.h"

namespace glyph {

enum class Arrangement : uint8_t { ScanLines, GlyphAfterGlyph };
enum class BitOrder : uint8_t { LeftmostHigh, LeftmostLow };

inline constexpr int32_t kMaxCellWidth = 32;
inline constexpr int32_t kMaxCellHeight = 64;
inline constexpr int32_t kMaxGlyphCount = 4096;

struct Layout {
    int32_t width = 8;  // cell width in pixels
    int32_t height = 0;
    int32_t glyphCount = 256;
    int32_t firstCode = 0;  // the character code of glyph 0
    Arrangement arrangement = Arrangement::ScanLines;
    BitOrder bitOrder = BitOrder::LeftmostHigh;
    CharacterSet characters = CharacterSet::AtariSt;
    int32_t bytesPerRow = 256;  // ScanLines: one scan line of all glyphs; GlyphAfterGlyph: one row of one glyph

    constexpr int64_t rowStrideBits() const { return int64_t{bytesPerRow} * 8; }
    constexpr int64_t glyphStrideBits() const {
        return arrangement == Arrangement::ScanLines ? int64_t{width} : int64_t{height} * bytesPerRow * 8;
    }
    // Where row `row` of glyph `glyph` starts, in bits from the font's start.
    constexpr int64_t rowBit(int32_t glyph, int32_t row) const {
        return int64_t{row} * rowStrideBits() + int64_t{glyph} * glyphStrideBits();
    }
    // The bytes a whole font takes.
    constexpr int64_t byteLength() const {
        return arrangement == Arrangement::ScanLines ? int64_t{height} * bytesPerRow
                                                     : int64_t{glyphCount} * height * bytesPerRow;
    }
    constexpr bool operator==(const Layout&) const = default;
};

// Glyphs packed with no gaps between them or at the end of a scan line
// unless `rowBytes` says how long a scan line is (a GEM form pads its lines
// to whole words).
constexpr Layout scanLineLayout(int32_t width, int32_t height, int32_t glyphCount = 256, int32_t rowBytes = 0) {
    Layout layout;
    layout.width = width, layout.height = height, layout.glyphCount = glyphCount;
    layout.arrangement = Arrangement::ScanLines;
    layout.bytesPerRow = rowBytes > 0 ? rowBytes : (width * glyphCount + 7) / 8;
    return layout;
}

// Each row of each glyph in whole bytes, glyph after glyph, in code page 437.
constexpr Layout glyphAfterGlyphLayout(int32_t width, int32_t height, int32_t glyphCount = 256) {
    Layout layout;
    layout.width = width, layout.height = height, layout.glyphCount = glyphCount;
    layout.arrangement = Arrangement::GlyphAfterGlyph;
    layout.characters = CharacterSet::CodePage437;
    layout.bytesPerRow = (width + 7) / 8;
    return layout;
}

// Whether the fields hold together: a cell of 1..kMaxCellWidth by
// 1..kMaxCellHeight, 1..kMaxGlyphCount glyphs whose codes stay below 65536,
// rows long enough for what they hold.
bool layoutIsValid(const Layout& layout);

namespace layoutbits {
// Each byte with its bits in the opposite order.
inline constexpr std::array<uint8_t, 256> kReversed = [] {
    std::array<uint8_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        for (int bit = 0; bit < 8; ++bit)
            if (byte >> bit & 1) table[size_t(byte)] |= uint8_t(0x80 >> bit);
    return table;
}();
}  // namespace layoutbits

// Row `row` of glyph `glyph` of the font whose first byte is at `font`, as
// the low `layout.width` bits, the leftmost pixel highest. Reads only the
// bytes that hold the row's bits.
inline uint32_t glyphRow(const Layout& layout, const uint8_t* font, int32_t glyph, int32_t row) {
    const int64_t bit = layout.rowBit(glyph, row);
    const uint8_t* bytes = font + bit / 8;
    const int skip = int(bit % 8);
    const int width = layout.width;
    const bool reversed = layout.bitOrder == BitOrder::LeftmostLow;
    if (skip == 0 && !reversed) {
        if (width == 8) return bytes[0];
        if (width == 16) return uint32_t{bytes[0]} << 8 | bytes[1];
    }
    const int count = (skip + width + 7) / 8;  // at most 5
    uint64_t window = 0;
    for (int i = 0; i < count; ++i) window = window << 8 | (reversed ? layoutbits::kReversed[bytes[i]] : bytes[i]);
    return uint32_t(window >> (count * 8 - skip - width)) & uint32_t((uint64_t{1} << width) - 1);
}

// The same rule the other way: writes the low `layout.width` bits of `bits`
// (leftmost pixel highest) as row `row` of glyph `glyph`. Every other bit of
// the bytes it touches keeps its value, so padding and neighbours are kept.
inline void putGlyphRow(const Layout& layout, uint8_t* font, int32_t glyph, int32_t row, uint32_t bits) {
    const int64_t first = layout.rowBit(glyph, row);
    const bool reversed = layout.bitOrder == BitOrder::LeftmostLow;
    for (int32_t x = 0; x < layout.width; ++x) {
        const int64_t bit = first + x;
        const int shift = reversed ? int(bit % 8) : 7 - int(bit % 8);
        const uint8_t mask = uint8_t(1u << shift);
        uint8_t& byte = font[bit / 8];
        byte = (bits >> (layout.width - 1 - x) & 1) ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
    }
}

}  // namespace glyph
