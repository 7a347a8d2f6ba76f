#pragma once
// UTF-8, as the PC Screen Font's Unicode table and terminals want it.

#include <string>

namespace glyph {

// The UTF-8 bytes of one Unicode scalar value (below 0x110000).
std::string utf8(char32_t unicode);

}  // namespace glyph
