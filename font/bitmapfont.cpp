#include "font/bitmapfont.h"

#include <algorithm>
#include <stdexcept>

#include "font/fontkind.h"
#include "font/kindname.h"

namespace glyph {

namespace {

// For a cell no TOS kind has: the baseline a quarter of the cell up from the
// bottom, capitals and the x-height as in the TOS fonts.
FontMetrics metricsInProportion(const Layout& layout) {
    const int32_t h = layout.height;
    const int32_t bottom = std::max(1, h / 8);
    const int32_t top = h - 1 - bottom;
    return {h * 5 / 8 + 1, top, top * 5 / 6, top * 2 / 3, bottom, bottom};
}

}  // namespace

BitmapFont bitmapFontOf(const Layout& layout, TFontSymbols glyphs) {
    BitmapFont font{layout, std::move(glyphs), {}, kindName(layout), {}};
    if (const FontKind* kind = tosKindOf(layout)) {
        font.metrics = kind->metrics;
        font.description = "Atari " + std::string(kind->name) + " system font";
    } else {
        font.metrics = metricsInProportion(layout);
        font.description = font.kindName + " font";
    }
    return font;
}

void requireGlyphs(const BitmapFont& font) {
    const Layout& layout = font.layout;
    bool fits = font.glyphs.size() == size_t(layout.glyphCount);
    for (const TCharMatrix& matrix : font.glyphs) {
        fits = fits && matrix.size() == size_t(layout.height);
        for (const std::vector<uint8_t>& cells : matrix) fits = fits && cells.size() == size_t(layout.width);
    }
    if (!fits) throw std::invalid_argument("glyph matrices do not match the " + font.kindName + " kind");
}

}  // namespace glyph
