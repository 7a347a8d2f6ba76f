#pragma once
// The registry of character sets: each set's file (charsets/NAME.cpp)
// defines its table and names, and charactersets.cpp lists them, in the
// order of the CharacterSet values.

#include <span>
#include <string_view>

#include "charsets/charactermap.h"
#include "charsets/characterset.h"

namespace glyph {

struct CharacterSetInfo {
    CharacterSet set;
    std::string_view name;         // as the manual names it: "atari-st"
    // What glyph names begin with where a code has no character, the code
    // in two hexadecimal digits after it: "atari" gives "atari0E".
    std::string_view glyphNamePrefix;
    // Code c of the set is the character table()[c] draws, kNoUnicode for
    // none. Pictures Unicode lacks are private-use characters of the set's
    // own row, U+E000 + 0x100 * its number + the code.
    const CharacterTable& (*table)();
};

// Every set, in the order of the CharacterSet values.
std::span<const CharacterSetInfo* const> characterSets();
const CharacterSetInfo& characterSetInfo(CharacterSet set);
inline const CharacterTable& characterTableOf(CharacterSet set) { return characterSetInfo(set).table(); }

// The private-use character of code `code` of the set numbered `set`.
constexpr char32_t privateUseOf(CharacterSet set, int code) { return char32_t(0xE000 + 0x100 * int(set) + code); }

}  // namespace glyph
