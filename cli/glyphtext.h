#pragma once
// Glyphs drawn in a terminal with block characters, for looking at a font
// over ssh.

#include <iosfwd>
#include <vector>

#include "font/glyphs.h"

namespace glyph::cli {

// Draws the glyphs of `codes` (glyph g of `symbols` is character code
// firstCode + g; every code is one of them) in bands of as many as fit 80 columns. Each
// glyph is headed by its code in hexadecimal and, where it is a printable
// character of the Atari ST set, by the character; its pixels follow two
// rows to a line as upper and lower half blocks, so they come out square.
void printGlyphs(const TFontSymbols& symbols, int firstCode, const std::vector<int>& codes, std::ostream& out);

}  // namespace glyph::cli
