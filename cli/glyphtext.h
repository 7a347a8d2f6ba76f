#pragma once
// Glyphs drawn in a terminal with block characters, for looking at a font
// over ssh.

#include <iosfwd>
#include <vector>

#include "font/glyphs.h"
#include "font/layout.h"

namespace glyph::cli {

// Draws the glyphs of the character codes `codes` (glyph code - firstCode
// of the font of `layout`; every code is one of the font's) in
// bands of as many as fit 80 columns. Each glyph is headed by its code in
// hexadecimal and, where it is a printable character of the layout's
// character set, by the character; its pixels follow two rows to a line as
// upper and lower half blocks, so they come out square.
void printGlyphs(const Layout& layout, const TFontSymbols& symbols, const std::vector<int>& codes, std::ostream& out);

}  // namespace glyph::cli
