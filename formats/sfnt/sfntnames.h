#pragma once
// The sfnt tables that name the font and its glyphs: name and post.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/sfnt/sfntfont.h"

namespace glyph {

// The font's family as a PostScript name: printable ASCII without spaces
// and the characters PostScript reserves, at most 63 of them, ending in
// "-Regular"; "Glyphoscope-Regular" when the family has none of them.
std::string postScriptNameOf(std::string_view family);

// Family, subfamily (Regular), unique name, full name, version, PostScript
// name and the line on where the font came from (as its description), each
// on the Unicode and Windows (US English) platforms, and on the Macintosh
// platform (Mac Roman, English) when Mac Roman has its characters.
std::vector<uint8_t> nameTable(const BitmapFont& font);

// Version 2: monospaced, and each glyph's name.
std::vector<uint8_t> postTable(const SfntGlyphs& glyphs);

}  // namespace glyph
