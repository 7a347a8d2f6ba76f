#pragma once
// A font taken out of a file: what the font file writers write.

#include <string>

#include "font/fontmetrics.h"
#include "font/glyphs.h"
#include "font/layout.h"

namespace glyph {

struct BitmapFont {
    Layout layout;        // the cell, the glyph count and what the glyph numbers mean
    TFontSymbols glyphs;  // layout.glyphCount matrices of layout.height x layout.width cells
    FontMetrics metrics;
    std::string kindName;     // "8x16", "8x14-glyphs"
    std::string description;  // "Atari 8x16 system font"
    // The names the font files that have them carry: the family
    // ("Atari 8x16 system font", or what extract makes of the kind and the
    // file, or is told), and one line on where the glyphs came from.
    std::string family;
    std::string origin;  // "Atari 8x16 system font, extracted by Glyphoscope"
    // The bitmap strikes the sfnt fonts carry: at 1, 2 ... strikes times the
    // cell's pixel size.
    int32_t strikes = 1;
};

// The font of `layout` whose glyphs are `glyphs`, with a TOS kind's
// metrics and description, or for any other layout metrics measured from
// its letters (font/measuredmetrics.h); its family is its description.
BitmapFont bitmapFontOf(const Layout& layout, TFontSymbols glyphs);

// Throws std::invalid_argument unless the font holds glyphCount matrices of
// the layout's height and width: the writers index them without further checks.
void requireGlyphs(const BitmapFont& font);

}  // namespace glyph
