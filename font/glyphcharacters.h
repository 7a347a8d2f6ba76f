#pragma once
// The characters the glyphs of a font of a layout stand for.

#include "charsets/charactermap.h"
#include "font/layout.h"

namespace glyph {

// What each glyph of a font of `layout` stands for: glyph g is character
// firstCode + g of the layout's character set, each character kept by its
// lowest glyph (see withoutRepeats).
UnicodeMap unicodeOfGlyphs(const Layout& layout);

}  // namespace glyph
