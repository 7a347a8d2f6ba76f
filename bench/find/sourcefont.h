#pragma once
// Other systems' bitmap fonts (PSF 1 and 2, gzipped or not; BDF) laid out
// as a TOS font of one of the four kinds: the corpus the finder is measured
// on, and the fonts shipped in tests/data.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "font/fontkind.h"

namespace glyph::bench {

struct SourceFont {
    int width = 0, height = 0;
    std::vector<std::vector<uint32_t>> glyphs;  // rows, leftmost pixel in bit width-1
    std::map<char32_t, size_t> byCharacter;     // empty when the file has no table
    bool positional = true;                     // glyph n is code n's picture (PSF), not just the n-th (BDF)
};

// Throws std::runtime_error when the file is none of the formats.
SourceFont readSourceFont(const std::string& path);

// The kind a source font fits: its width at most the kind's, its height at
// most the kind's and more than the next smaller kind's. Null when none.
const FontKind* kindFor(const SourceFont& font);

// The font in `kind`'s layout. Codes 32..255 other than 127 take the glyph of
// the character the Atari draws there, blank when the font has none; 0..31
// and 127 take the source's glyphs at those positions (a PC font's pictures,
// as a changed TOS font might have). Without a table every code takes the
// glyph at its position. Glyphs narrower than the cell start at column
// `leftPad`; shorter ones are centred, the extra row going below.
std::vector<uint8_t> toKindLayout(const SourceFont& font, const FontKind& kind, int leftPad = 0);

}  // namespace glyph::bench
