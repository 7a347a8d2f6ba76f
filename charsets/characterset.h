#pragma once
// The character sets a font's glyphs can be numbered in.

#include <cstdint>

namespace glyph {

// What the glyph numbers of a font mean: glyph g of a font is character
// firstCode + g of its set. One value per set of the registry
// (charsets/charsetinfo.h), in its order.
enum class CharacterSet : uint8_t { AtariSt, CodePage437 };

}  // namespace glyph
