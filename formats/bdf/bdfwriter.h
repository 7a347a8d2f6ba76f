#pragma once
// BDF 2.1, the X11 bitmap font source (bdftopcf) that font editors read.

#include "charsets/charactermap.h"
#include "font/bitmapfont.h"
#include "io/bytesink.h"

namespace glyph {

// Writes the glyphs, any number of any cell, as a character-cell font
// encoded in Unicode (ISO10646-1): glyph g is encoded as unicode[g]. A glyph
// without a character, or whose character an earlier glyph already has,
// keeps only its code in the font's character set ("ENCODING -1 code") and
// is named by it ("atari7F"). Throws std::invalid_argument when the matrices
// do not fit the font's layout or `unicode` has not one entry per glyph;
// whatever the sink throws passes through.
void writeBdf(const BitmapFont& font, const UnicodeMap& unicode, const ByteSink& sink);

}  // namespace glyph
