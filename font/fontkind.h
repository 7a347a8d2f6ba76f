#pragma once
// The four kinds of TOS system font: everything the program knows of each.
//
// Their fonts lie in scan lines (font/layout.h): scan line r holds pixel
// row r of characters 0..255 side by side.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "font/fontmetrics.h"
#include "font/layout.h"

namespace glyph {

// How a kind's fonts are shown: the sheet's magnification when a Show
// starts, a white band one font pixel high under each sheet row, and the
// enlarged glyph's magnification.
struct SheetLook {
    int32_t initialScale;
    bool bandBelowRows;
    int32_t previewScale;
};

// A kind the program knows by name: the four TOS system fonts.
struct FontKind {
    std::string_view name;      // its identity: as the command line and find's lines name it
    Layout layout;
    SheetLook look;
    std::span<const uint8_t> signature;  // the first bytes of the kind's fonts in TOS
    bool onlyInTos3;                     // no other TOS has fonts of the kind
    FontMetrics metrics;
    std::string_view listText;  // as the window's font size list shows it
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
    {"6x6", scanLineLayout(6, 6), {5, true, 20}, signatures::k6x6, false, {8, 4, 4, 3, 1, 1}, "6\u00D76 system font"},
    {"8x8", scanLineLayout(8, 8), {4, true, 20}, signatures::k8x8, false, {9, 6, 6, 4, 1, 1}, "8\u00D78 system font"},
    {"8x16", scanLineLayout(8, 16), {2, false, 20}, signatures::k8x16, false, {10, 13, 11, 8, 2, 2}, "8\u00D716 system font"},
    {"16x32", scanLineLayout(16, 32), {1, false, 10}, signatures::k16x32, true, {20, 27, 23, 17, 4, 4}, "16\u00D732 (TOS 3.xx)"},
}};

// The window's state before the first display, font height 0: characters
// 8 pixels wide and no rows, no signature, nothing to write into a font file.
inline constexpr FontKind kNoFontKind{"", scanLineLayout(8, 0), {0, false, 20}, {}, false, {0, -1, -1, 0, 0, 0}, ""};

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

// The TOS kind whose fonts lie as `layout` says, if there is one.
const FontKind* tosKindOf(const Layout& layout);

// How fonts of `layout` are shown: a TOS kind's own look; otherwise a sheet
// about 512 pixels wide, no band, an enlarged glyph about 160 pixels wide.
SheetLook sheetLookOf(const Layout& layout);

}  // namespace glyph
