#pragma once
// What the sfnt font writers (TrueType, WOFF2, bitmap-only OpenType) share:
// where the cell's pixels lie in font units, the glyph order, and the
// tables every such font carries.
//
// A pixel is kUnitsPerPixel units square, so the em is a whole number of
// pixels: the cell's height. At that pixel size every pixel edge falls on a
// pixel boundary of the screen. The baseline lies under the font's baseline
// row (FontMetrics::top + 1 rows down from the cell's top); ascent and
// descent are the cell's rows above and below it, so the cell is exactly
// one em high and nothing in it is clipped.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "charsets/charactermap.h"
#include "font/bitmapfont.h"

namespace glyph {

// 128 units a pixel keep the em within the format's 16384 units for cells
// up to 128 pixels high (the layouts stop at 64), and make the em of the
// usual 8- and 16-pixel fonts 1024 and 2048 units.
inline constexpr int32_t kUnitsPerPixel = 128;
// The largest cell an sfnt font of such pixels holds, across and down.
inline constexpr int32_t kMaxSfntCellPixels = 16384 / kUnitsPerPixel;

struct SfntGrid {
    int32_t width, height;    // the cell, in pixels
    int32_t ascent, descent;  // rows above and below the baseline; together the height
    constexpr int32_t units(int32_t pixels) const { return pixels * kUnitsPerPixel; }
    constexpr int32_t unitsPerEm() const { return units(height); }
};

// The ink's bounds in units, the pixels' outer edges; empty for a blank glyph.
struct InkBox {
    bool empty = true;
    int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The glyphs in the order the font files hold them: glyph id 0 is .notdef,
// the box a missing character shows as (the outline of the capitals' area,
// one pixel wide); id g + 1 is the font's glyph g.
struct SfntGlyphs {
    SfntGrid grid;
    const TFontSymbols* font;         // the font's glyphs, which outlive this
    TCharMatrix notdef;
    std::vector<InkBox> boxes;        // per id
    UnicodeMap unicode;               // per id, kNoUnicode for none
    std::vector<std::string> names;   // per id, for the post table

    size_t count() const { return boxes.size(); }
    const TCharMatrix& matrix(size_t id) const { return id == 0 ? notdef : (*font)[id - 1]; }
};

// Throws std::invalid_argument when the matrices do not fit the font's
// layout or `unicode` has not one entry per glyph.
SfntGlyphs sfntGlyphsOf(const BitmapFont& font, const UnicodeMap& unicode);

// A table, by its tag ("head"), and its bytes.
using SfntTable = std::pair<std::string, std::vector<uint8_t>>;

// The tables both outline and bitmap fonts carry: head, hhea, hmtx, OS/2,
// name, cmap and post. `locaFormat` is head's indexToLocFormat.
std::vector<SfntTable> sharedSfntTables(const BitmapFont& font, const SfntGlyphs& glyphs, int16_t locaFormat);

}  // namespace glyph
