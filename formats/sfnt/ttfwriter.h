#pragma once
// TrueType made of pixel squares: each glyph's ink as outlines on the pixel
// grid, for every system and program that takes TrueType (and, compressed,
// for the web).

#include <cstdint>
#include <vector>

#include "charsets/charactermap.h"
#include "font/bitmapfont.h"

namespace glyph {

// The TrueType font of `font`, glyph g showing unicode[g] (formats/sfnt/sfntfont.h
// says where the pixels lie). Throws std::invalid_argument when the matrices
// do not fit the font's layout or `unicode` has not one entry per glyph.
std::vector<uint8_t> trueTypeFont(const BitmapFont& font, const UnicodeMap& unicode);

}  // namespace glyph
