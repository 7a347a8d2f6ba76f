#pragma once
// The guide lines of a font no table knows, measured from its glyphs.

#include "font/fontmetrics.h"
#include "font/glyphs.h"
#include "font/layout.h"

namespace glyph {

// The metrics of the font of `layout` whose glyphs are `glyphs`, read off
// the letters it has (ASCII codes, the same in every character set):
//   baseline row  the most common bottom row of the capitals A-Z;
//   ascent        up to the most common top row of the capitals;
//   half          up to the most common top row of a c e m n o r s u v w x z,
//                 or two thirds of the ascent without them;
//   descent       down to the most common bottom row of g p q y, or to the
//                 cell's bottom without them;
//   top, bottom   the rows of the cell above and below the baseline row.
// Blank glyphs do not count; ties go to the upper row. A font without an
// inked capital (a symbol font, a set that starts past Z) gets its baseline
// an eighth of the cell up from the bottom and the rest in proportion. The
// point size is five eighths of the cell height, plus one.
FontMetrics measuredMetrics(const Layout& layout, const TFontSymbols& glyphs);

}  // namespace glyph
