#pragma once
// BDF 2.1, the X11 bitmap font source (bdftopcf) that font editors read.

#include "export/atarimap.h"
#include "io/bytesink.h"
#include "font/bitmapfont.h"

namespace glyph {

// Writes the 256 glyphs as a character-cell font encoded in Unicode
// (ISO10646-1): glyph c is encoded as unicode[c]. A glyph without a
// character, or whose character an earlier glyph already has, keeps only its
// Atari code ("ENCODING -1 code"). Throws std::invalid_argument when the
// matrices do not fit the font's layout; whatever the sink throws passes through.
void writeBdf(const BitmapFont& font, const UnicodeMap& unicode, const ByteSink& sink);

}  // namespace glyph
