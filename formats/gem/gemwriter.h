#pragma once
// The Atari's own bitmap font file: a GDOS/GEM font (.fnt), as GEM programs
// load them.

#include "font/bitmapfont.h"
#include "io/bytesink.h"

namespace glyph {

// Writes the glyphs as a monospaced GEM font of characters firstCode on, as
// GDOS loads it from disk: the 88-byte header and the character offset table
// (one 16-bit entry per character and one past the last) in Intel byte order,
// then the font form as a byte stream flagged as needing no swap. The face
// name is the font's family in the Atari character set ("?" for what it
// lacks), at most 31 bytes. Throws
// A GEM font's character codes are the Atari's. A font whose codes are of
// another set (code page 437) is followed by kGemCodePage437Tag, after the
// form where GDOS reads nothing, so that patch places its glyphs by that
// set. Throws std::invalid_argument when the matrices do not fit the font's layout,
// GlyphError when the glyphs side by side are wider than the offset table
// can count (65535 pixels); whatever the sink throws passes through.
inline constexpr char kGemCodePage437Tag[] = "Glyphoscope: codes in code page 437";

void writeGemFont(const BitmapFont& font, const ByteSink& sink);

}  // namespace glyph
