#include "font/pixelaspect.h"

#include <charconv>
#include <numeric>

namespace glyph {

namespace {

std::optional<int32_t> aspectNumber(std::string_view text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

}  // namespace

std::optional<PixelAspect> parsePixelAspect(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<int32_t> across = aspectNumber(text.substr(0, colon)), down = aspectNumber(text.substr(colon + 1));
    if (!across || !down) return std::nullopt;
    const int32_t common = std::gcd(*across, *down);
    const PixelAspect aspect{*across / common, *down / common};
    if (aspect.across > kMaxAspect || aspect.down > kMaxAspect) return std::nullopt;
    return aspect;
}

BitmapFont withPixelAspect(const BitmapFont& font, PixelAspect aspect) {
    const Layout& original = font.layout;
    const int32_t width = original.width * aspect.across, height = original.height * aspect.down;
    Layout layout = original.arrangement == Arrangement::ScanLines ? scanLineLayout(width, height, original.glyphCount)
                                                                  : glyphAfterGlyphLayout(width, height, original.glyphCount);
    layout.firstCode = original.firstCode;
    layout.bitOrder = original.bitOrder;
    TFontSymbols glyphs;
    for (const TCharMatrix& glyph : font.glyphs) {
        TCharMatrix& blocks = glyphs.emplace_back();
        for (const std::vector<uint8_t>& row : glyph) {
            std::vector<uint8_t> wide;
            for (const uint8_t pixel : row) wide.insert(wide.end(), size_t(aspect.across), pixel);
            blocks.insert(blocks.end(), size_t(aspect.down), wide);
        }
    }
    BitmapFont scaled = font;
    scaled.layout = layout;
    scaled.glyphs = std::move(glyphs);
    // Guide lines count rows from the baseline row, the lowest row of a
    // capital: up to a row's top, it is the top block row of that row; down
    // to a row's bottom, its bottom block row.
    const int32_t d = aspect.down;
    FontMetrics& m = scaled.metrics;
    m.top = (m.top + 1) * d - 1, m.ascent = (m.ascent + 1) * d - 1, m.half = (m.half + 1) * d - 1;
    m.descent *= d, m.bottom *= d;
    return scaled;
}

}  // namespace glyph
