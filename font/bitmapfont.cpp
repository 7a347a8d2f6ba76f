/*
 * Puts a decoded font together with its metrics and names, and checks its matrices against its
 * layout. The two are separate steps: bitmapFontOf doesn't look at the matrices' sizes itself, so
 * a mismatch shows only when requireGlyphs is called.
 */
#include "font/bitmapfont.h"

#include <stdexcept>

#include "font/fontkind.h"
#include "font/kindname.h"
#include "font/measuredmetrics.h"

namespace glyph {

BitmapFont bitmapFontOf(const Layout& layout, TFontSymbols glyphs) {
    BitmapFont font{layout, std::move(glyphs), {}, kindName(layout), {}, {}, {}};
    if (const FontKind* kind = tosKindOf(layout)) {
        font.metrics = kind->metrics;
        font.description = "Atari " + std::string(kind->name) + " system font";
    } else {
        // Measures font.glyphs, since the parameter `glyphs` has been moved from by now.
        font.metrics = measuredMetrics(layout, font.glyphs);
        font.description = font.kindName + " font";
    }
    font.family = font.description;
    font.origin = font.description + ", extracted by Glyphoscope";
    return font;
}

// Compares the matrix count, then each matrix's rows and each row's cells.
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
