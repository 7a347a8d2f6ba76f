#pragma once
// PC Screen Font version 2, the Linux console's font format (setfont).

#include "charsets/charactermap.h"
#include "font/bitmapfont.h"
#include "io/bytesink.h"

namespace glyph {

// Writes the glyphs, any number of any cell, with a Unicode table: glyph g
// stands for unicode[g]; a glyph without a character, or whose character an
// earlier glyph already has, gets an empty entry. Throws
// std::invalid_argument when the matrices do not fit the font's layout or
// `unicode` has not one entry per glyph; whatever the sink throws passes through.
void writePsf(const BitmapFont& font, const UnicodeMap& unicode, const ByteSink& sink);

}  // namespace glyph
