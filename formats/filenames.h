#pragma once
// Names of the files the program writes, built from the font on display.

#include <cstdint>
#include <string>

#include "font/layout.h"

namespace glyph {

// "font_%d_%.5X": the font height in decimal, the offset in hexadecimal with
// at least five digits; an offset past the 32-bit range takes all it needs.
std::string fontBaseName(int32_t fontHeight, int64_t offset);
// The same for a font of any layout: a TOS kind's by its height, any other
// by its kind name ("font_8x14-glyphs_001A2").
std::string fontBaseName(const Layout& layout, int64_t offset);

// The sheet's PNG name, "font_8_001A2.png".
inline std::string sheetFileName(int32_t fontHeight, int64_t offset) {
    return fontBaseName(fontHeight, offset) + ".png";
}
inline std::string sheetFileName(const Layout& layout, int64_t offset) { return fontBaseName(layout, offset) + ".png"; }

}  // namespace glyph
