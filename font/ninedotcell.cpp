#include "font/ninedotcell.h"

namespace glyph {

bool drawnInNineDots(const Layout& layout) {
    return layout.width == 8 && layout.arrangement == Arrangement::GlyphAfterGlyph;
}

BitmapFont inNineDotCells(const BitmapFont& font) {
    Layout layout = glyphAfterGlyphLayout(kNineDotWidth, font.layout.height, font.layout.glyphCount);
    layout.firstCode = font.layout.firstCode;
    TFontSymbols glyphs = font.glyphs;
    for (size_t g = 0; g < glyphs.size(); ++g) {
        const int32_t code = layout.firstCode + int32_t(g);
        const bool lineDrawing = code >= kFirstLineDrawing && code <= kLastLineDrawing;
        for (std::vector<uint8_t>& row : glyphs[g]) row.push_back(lineDrawing ? row[7] : 0);
    }
    BitmapFont wide = bitmapFontOf(layout, std::move(glyphs));
    wide.family = font.family;
    wide.origin = font.origin;
    wide.description = font.description;
    return wide;
}

}  // namespace glyph
