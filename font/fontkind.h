#pragma once
// The four kinds of TOS system font: everything the program knows of each.
//
// A font is `height` scan lines of `bytesPerRow` bytes. Scan line r holds
// pixel row r of characters 0..255 side by side, `width` bits each, packed
// with no gaps, most significant bit first.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace glyph {

// Where the baseline and the guide lines of a kind's glyphs lie, for the
// font files that record them. GEM's terms: distances in pixel rows from
// the baseline row, which is the lowest row of a capital letter;
// top + bottom + 1 is the glyph height. Read off the TOS fonts' H, x and g,
// 16x32 as 8x16 doubled.
struct FontMetrics {
    int32_t pointSize;  // the size GEM programs ask for
    int32_t top;        // up to the first row of the cell
    int32_t ascent;     // up to the top of a capital
    int32_t half;       // up to the top of a small letter (x-height)
    int32_t descent;    // down to the bottom of a descender
    int32_t bottom;     // down to the last row of the cell
};

struct FontKind {
    int32_t height;          // FFontHeight: identifies the kind
    int32_t width;           // character width in pixels
    int32_t bytesPerRow;     // one scan line of all 256 characters
    int32_t initialScale;    // sheet magnification a Show starts from
    bool bandBelowRows;      // a white band, one font pixel high, under each sheet row
    int32_t previewScale;    // preview magnification
    std::span<const uint8_t> signature;  // the first bytes of the kind's fonts in TOS
    bool onlyInTos3;                     // no other TOS has fonts of the kind
    FontMetrics metrics;
    std::string_view listText;  // as the font size list shows it
    std::string_view name;      // as the command line names it
};

namespace signatures {

// `Zeros` zero bytes, then `tail`.
template <size_t Zeros, size_t N>
constexpr std::array<uint8_t, Zeros + N> zerosThen(const uint8_t (&tail)[N]) {
    std::array<uint8_t, Zeros + N> bytes{};
    for (size_t i = 0; i < N; ++i) bytes[Zeros + i] = tail[i];
    return bytes;
}

inline constexpr uint8_t k6x6[] = {0x00, 0x82, 0x04, 0x21};
inline constexpr uint8_t k8x8[] = {0x00, 0x18, 0x3C, 0x18};
inline constexpr std::array<uint8_t, 39> k8x16 = zerosThen<30>({0x11, 0x04, 0x00, 0x00, 0x00, 0x00, 0x18, 0x00, 0x38});
inline constexpr std::array<uint8_t, 64> k16x32 = zerosThen<61>({0xC0, 0x80, 0x30});

}  // namespace signatures

// In the order of the font size list.
inline constexpr std::array<FontKind, 4> kFontKinds{{
    {6, 6, 192, 5, true, 20, signatures::k6x6, false, {8, 4, 4, 3, 1, 1}, "6\u00D76 system font", "6x6"},
    {8, 8, 256, 4, true, 20, signatures::k8x8, false, {9, 6, 6, 4, 1, 1}, "8\u00D78 system font", "8x8"},
    {16, 8, 256, 2, false, 20, signatures::k8x16, false, {10, 13, 11, 8, 2, 2}, "8\u00D716 system font", "8x16"},
    {32, 16, 512, 1, false, 10, signatures::k16x32, true, {20, 27, 23, 17, 4, 4}, "16\u00D732 (TOS 3.xx)", "16x32"},
}};

// The state before the first display, font height 0: characters 8 pixels
// wide and no rows, no signature, nothing to write into a font file.
inline constexpr FontKind kNoFontKind{0, 8, 256, 0, false, 20, {}, false, {0, -1, -1, 0, 0, 0}, "", ""};

// The kind at `index` of the font size list, if there is one, and the
// index of one of kFontKinds.
const FontKind* fontKindAt(int index);
int fontKindIndex(const FontKind& kind);
// The kind of the given height, if there is one.
const FontKind* fontKindByHeight(int32_t fontHeight);
// The kind of the given height, or kNoFontKind for any other height.
const FontKind& fontKindOf(int32_t fontHeight);
// The kind the command line calls `name` ("8x16"), if there is one.
const FontKind* fontKindByName(std::string_view name);

// Character width for a font height: 6 for 6, 8 for 8 and 16, 16 for 32, and
// 8 for anything else (a height of 0 before the first display).
int32_t GetCharWidth(int32_t fontHeight);

// (width * 256 + 7) / 8: the length of one scan line.
int32_t bytesPerRowForWidth(int32_t width);

// Where one pixel of a font of character width `width` at `offset` lives:
// ByteIndex = offset + row * bytesPerRow + n / 8 and BitIndex = 7 - n % 8,
// with n = c * width + x. Computed in 64 bits so callers can test the 32-bit
// range themselves: with row, c and x in range the sum cannot pass below
// INT32_MIN, and it exceeds INT32_MAX exactly when 32-bit addition would overflow.
struct PixelAddress {
    int64_t byteIndex;
    int32_t bitIndex;  // 7 is the leftmost pixel of a byte
};
PixelAddress pixelAddress(int32_t width, int64_t offset, int32_t c, int32_t row, int32_t x);

}  // namespace glyph
