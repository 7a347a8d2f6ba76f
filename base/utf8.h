#pragma once
// UTF-8, as the PC Screen Font's Unicode table and terminals want it, and
// names given as UTF-8 text read back into characters.

#include <string>
#include <string_view>

namespace glyph {

// The UTF-8 bytes of one Unicode scalar value (below 0x110000).
std::string utf8(char32_t unicode);
std::string utf8(std::u32string_view text);

// The characters of `text`; each byte that does not belong to well-formed UTF-8
// reads as U+FFFD, the replacement character.
std::u32string decodeUtf8(std::string_view text);

// Whether `text` is well-formed UTF-8 without control characters (C0, DEL,
// C1): a name a font can carry.
bool isPrintableUtf8(std::string_view text);

}  // namespace glyph
