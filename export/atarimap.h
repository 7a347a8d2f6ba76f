#pragma once
// The Atari ST character set in Unicode, as the Unicode Consortium maps it
// (export/data/ATARIST.TXT), for the font formats that name characters.

#include <array>

namespace glyph {

// One Unicode scalar value per Atari code, or kNoUnicode.
using UnicodeMap = std::array<char32_t, 256>;
inline constexpr char32_t kNoUnicode = 0xFFFFFFFF;

// The Consortium's table. Codes 0x00 to 0x1F and 0x7F map to the C0 controls
// and DELETE there, not to the pictures the Atari draws for them.
const UnicodeMap& atariStUnicode();

// `map` with every character kept by the lowest code that maps to it and
// taken from the others, so that a font never claims one character for two
// glyphs.
UnicodeMap withoutRepeats(const UnicodeMap& map);

}  // namespace glyph
