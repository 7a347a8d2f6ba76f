#pragma once
// PC Screen Font version 2, the Linux console's font format (setfont).

#include "export/atarimap.h"
#include "io/bytesink.h"
#include "font/bitmapfont.h"

namespace glyph {

// Writes the 256 glyphs with a Unicode table: glyph c stands for
// unicode[c]; a glyph without a character, or whose character an earlier
// glyph already has, gets an empty entry. Throws std::invalid_argument when
// the matrices do not fit the font's layout; whatever the sink throws passes through.
void writePsf(const BitmapFont& font, const UnicodeMap& unicode, const ByteSink& sink);

}  // namespace glyph
