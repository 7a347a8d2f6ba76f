#pragma once
// The four kinds of TOS system font and how their glyphs sit in a file.
//
// A font is `height` scan lines of `bytesPerRow` bytes. Scan line r holds
// pixel row r of characters 0..255 side by side, `width` bits each, packed
// with no gaps, most significant bit first.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace glyph {

struct FontKind {
    int32_t height;          // FFontHeight: identifies the kind
    int32_t width;           // character width in pixels
    int32_t bytesPerRow;     // one scan line of all 256 characters
    int32_t initialScale;    // sheet magnification a Show starts from
    bool bandBelowRows;      // a white band, one font pixel high, under each sheet row
    int32_t previewScale;    // preview magnification
    std::string_view listText;  // as the font size list shows it
    std::string_view name;      // as the command line names it
};

// In the order of the font size list.
inline constexpr std::array<FontKind, 4> kFontKinds{{
    {6, 6, 192, 5, true, 20, "6\u00D76 system font", "6x6"},
    {8, 8, 256, 4, true, 20, "8\u00D78 system font", "8x8"},
    {16, 8, 256, 2, false, 20, "8\u00D716 system font", "8x16"},
    {32, 16, 512, 1, false, 10, "16\u00D732 (TOS 3.xx)", "16x32"},
}};

// The kind of the given height, if there is one.
const FontKind* fontKindByHeight(int32_t fontHeight);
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
