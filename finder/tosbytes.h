#pragma once
// How the first looks read a TOS kind: glyph c's row r lies r scan lines
// on, within the bytes its bit position gives; the space is looked at on its
// first eight rows; a signature is compared from its first non-zero byte.

#include <cstdint>

#include "finder/firstlook.h"
#include "font/fontkind.h"

namespace glyph {

inline constexpr int kTosSpaceRowsLooked = 8;

// The bytes and bits of glyph c's row within a scan line, for glyphs that
// do not straddle bytes (every glyph the first looks read).
struct GlyphBytes {
    int first, count;
    uint8_t mask;  // of the first byte when count is 1
};
constexpr GlyphBytes glyphBytes(const FontKind& kind, int c) {
    const int bit = c * kind.layout.width;
    if (kind.layout.width >= 8) return {bit / 8, kind.layout.width / 8, 0xFF};
    return {bit / 8, 1, static_cast<uint8_t>((0xFF >> (bit % 8)) & (0xFF << (8 - bit % 8 - kind.layout.width)))};
}

// The vector looks read every letter's row as whole bytes of one shape, the
// top bits of a byte, and the space's and the comma's with one mask.
constexpr bool lettersShareOneShape() {
    for (const FontKind& kind : kFontKinds) {
        const GlyphBytes first = glyphBytes(kind, kInkedOnMiddleRows[0]);
        for (int letter : kInkedOnMiddleRows) {
            const GlyphBytes g = glyphBytes(kind, letter);
            if (g.count != first.count || g.mask != first.mask) return false;
        }
        if (uint8_t(first.mask | (first.mask - 1)) != 0xFF) return false;
        if (glyphBytes(kind, kFirstLookSpace).mask != glyphBytes(kind, kFirstLookComma).mask) return false;
    }
    return true;
}
static_assert(lettersShareOneShape());

// Where `kind`'s signature has its first non-zero byte: that byte and the
// next are compared first, being rarer than zeros.
constexpr int signatureAnchor(const FontKind& kind) {
    int i = 0;
    while (i + 2 < int(kind.signature.size()) && kind.signature[size_t(i)] == 0) ++i;
    return i;
}

}  // namespace glyph
