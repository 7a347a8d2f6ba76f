#pragma once
// The characters a font's glyphs stand for, in Unicode, for the font formats
// that name characters and for the labels of `text`.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "charsets/characterset.h"

namespace glyph {

inline constexpr char32_t kNoUnicode = 0xFFFFFFFF;
// One Unicode scalar value per code 0..255 of a character set, or kNoUnicode.
using CharacterTable = std::array<char32_t, 256>;
// One Unicode scalar value per glyph of a font, or kNoUnicode.
using UnicodeMap = std::vector<char32_t>;

// Character `code` of `set` in Unicode; kNoUnicode for a code the set
// leaves without a character and for every code from 256 on.
char32_t unicodeOf(CharacterSet set, int32_t code);

// `map` with every character kept by the lowest index that maps to it and
// taken from the others, so that a font never claims one character for two
// glyphs.
UnicodeMap withoutRepeats(UnicodeMap map);

// The name font files give the glyph of character `code` of `set` standing
// for `unicode`: "uni00C4" (or "u1F600" past the BMP); without a character,
// its code in the set ("atari7F", "cp437_00"), or for a code no set has,
// the code alone ("code0100").
std::string glyphNameOf(CharacterSet set, int32_t code, char32_t unicode);

}  // namespace glyph
