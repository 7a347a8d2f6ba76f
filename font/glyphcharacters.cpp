#include "font/glyphcharacters.h"

namespace glyph {

UnicodeMap unicodeOfGlyphs(const Layout& layout) {
    UnicodeMap map(size_t(layout.glyphCount));
    for (int32_t glyph = 0; glyph < layout.glyphCount; ++glyph)
        map[size_t(glyph)] = unicodeOf(layout.characters, layout.firstCode + glyph);
    return withoutRepeats(std::move(map));
}

}  // namespace glyph
