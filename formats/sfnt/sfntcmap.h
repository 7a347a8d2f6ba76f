#pragma once
// The sfnt character map: which glyph each character shows.

#include <cstdint>
#include <vector>

#include "charsets/charactermap.h"

namespace glyph {

// Glyph id g shows character unicode[g] (kNoUnicode: none; each character
// at most once). Format 4 for the characters of the Basic Multilingual
// Plane, under the Unicode and the Windows platform; when there are
// characters past it, format 12 for all of them as well.
std::vector<uint8_t> cmapTable(const UnicodeMap& unicode);

}  // namespace glyph
