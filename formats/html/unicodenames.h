#pragma once
// The names Unicode gives its characters, as ICU holds them.

#include <string>

namespace glyph {

// "LATIN CAPITAL LETTER C WITH CEDILLA"; for a character without a name
// (a control, a private-use code) what it is: "<control>", "<private use>".
std::string unicodeName(char32_t character);

}  // namespace glyph
