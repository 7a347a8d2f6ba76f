#pragma once
// One pixel row of one glyph, read straight from a font in a kind's layout:
// `height` scan lines of `bytesPerRow` bytes, the glyphs side by side
// `width` bits each, leftmost pixel in the highest bit.

#include <cstdint>

#include "font/fontkind.h"

namespace glyph {

// Row `r` of character `c` of the font whose scan line 0 starts at `font`,
// as the low `kind.width` bits (the leftmost pixel highest). Reads only
// bytes of that scan line.
inline uint32_t glyphRow(const FontKind& kind, const uint8_t* font, int c, int r) {
    const uint8_t* line = font + static_cast<ptrdiff_t>(r) * kind.bytesPerRow;
    switch (kind.width) {
        case 8: return line[c];
        case 16: return uint32_t{line[2 * c]} << 8 | line[2 * c + 1];
        default: {  // any width up to 16: the bits may straddle up to three bytes
            const int bit = c * kind.width;
            const int first = bit / 8;
            uint32_t window = 0;
            for (int i = 0; i < 3; ++i)
                window = window << 8 | (first + i < kind.bytesPerRow ? line[first + i] : 0u);
            return (window >> (24 - bit % 8 - kind.width)) & ((1u << kind.width) - 1);
        }
    }
}

}  // namespace glyph
