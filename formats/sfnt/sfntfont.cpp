#include "formats/sfnt/sfntfont.h"

#include <algorithm>
#include <stdexcept>

#include "formats/sfnt/sfntcmap.h"
#include "formats/sfnt/sfntmetrics.h"
#include "formats/sfnt/sfntnames.h"

namespace glyph {

namespace {

InkBox inkBoxOf(const TCharMatrix& matrix, const SfntGrid& grid) {
    InkBox box;
    for (int32_t row = 0; row < int32_t(matrix.size()); ++row)
        for (int32_t x = 0; x < int32_t(matrix[size_t(row)].size()); ++x) {
            if (!matrix[size_t(row)][size_t(x)]) continue;
            const int32_t top = grid.units(grid.ascent - row), left = grid.units(x);
            if (box.empty) box = {false, left, top - grid.units(1), left + grid.units(1), top};
            box.xMin = std::min(box.xMin, left), box.xMax = std::max(box.xMax, left + grid.units(1));
            box.yMin = std::min(box.yMin, top - grid.units(1)), box.yMax = std::max(box.yMax, top);
        }
    return box;
}

// A box over the capitals' rows, from the baseline row up to their top,
// leaving the cell's last column free as the letters do; in a cell too
// small for a box, what of it fits.
TCharMatrix notdefOf(const Layout& layout, const FontMetrics& metrics) {
    TCharMatrix box(size_t(layout.height), std::vector<uint8_t>(size_t(layout.width)));
    const int32_t bottom = metrics.top, top = metrics.top - metrics.ascent;
    const int32_t right = std::max(0, layout.width - 2);
    for (int32_t row = top; row <= bottom; ++row)
        for (int32_t x = 0; x <= right; ++x)
            box[size_t(row)][size_t(x)] = row == top || row == bottom || x == 0 || x == right;
    return box;
}

}  // namespace

SfntGlyphs sfntGlyphsOf(const BitmapFont& font, const UnicodeMap& unicode) {
    requireGlyphs(font);
    if (unicode.size() != font.glyphs.size()) throw std::invalid_argument("the Unicode table has not one entry per glyph");
    const Layout& layout = font.layout;
    SfntGlyphs glyphs{{layout.width, layout.height, font.metrics.top + 1, font.metrics.bottom},
                      &font.glyphs,
                      notdefOf(layout, font.metrics),
                      {},
                      {kNoUnicode},
                      {".notdef"}};
    const UnicodeMap characters = withoutRepeats(unicode);
    glyphs.unicode.insert(glyphs.unicode.end(), characters.begin(), characters.end());
    for (size_t id = 0; id <= font.glyphs.size(); ++id) {
        glyphs.boxes.push_back(inkBoxOf(glyphs.matrix(id), glyphs.grid));
        if (id > 0) glyphs.names.push_back(glyphNameOf(layout.characters, layout.firstCode + int32_t(id) - 1, glyphs.unicode[id]));
    }
    return glyphs;
}

std::vector<SfntTable> sharedSfntTables(const BitmapFont& font, const SfntGlyphs& glyphs, int16_t locaFormat) {
    return {
        {"head", headTable(glyphs, locaFormat)},
        {"hhea", hheaTable(glyphs)},
        {"hmtx", hmtxTable(glyphs)},
        {"OS/2", os2Table(font, glyphs)},
        {"name", nameTable(font)},
        {"cmap", cmapTable(glyphs.unicode)},
        {"post", postTable(glyphs)},
    };
}

}  // namespace glyph
