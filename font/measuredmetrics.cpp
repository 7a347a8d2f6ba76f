#include "font/measuredmetrics.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace glyph {

namespace {

constexpr std::string_view kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kSmallLetters = "acemnorsuvwxz";  // neither ascender nor descender
constexpr std::string_view kDescenders = "gpqy";

struct InkRows {
    std::vector<int32_t> tops, bottoms;  // of each inked glyph
};

// The first and last inked rows of the glyphs of `letters` the font has.
InkRows inkRowsOf(const Layout& layout, const TFontSymbols& glyphs, std::string_view letters) {
    InkRows rows;
    for (const char letter : letters) {
        const int32_t glyph = int32_t(letter) - layout.firstCode;
        if (glyph < 0 || glyph >= int32_t(glyphs.size())) continue;
        const TCharMatrix& matrix = glyphs[size_t(glyph)];
        std::optional<int32_t> top, bottom;
        for (int32_t row = 0; row < int32_t(matrix.size()); ++row) {
            const std::vector<uint8_t>& cells = matrix[size_t(row)];
            if (std::find(cells.begin(), cells.end(), 1) == cells.end()) continue;
            if (!top) top = row;
            bottom = row;
        }
        if (top) rows.tops.push_back(*top), rows.bottoms.push_back(*bottom);
    }
    return rows;
}

// The most common of `rows`, the upper (smaller) one of a tie.
std::optional<int32_t> mostCommon(const std::vector<int32_t>& rows) {
    std::map<int32_t, int> counts;
    for (int32_t row : rows) ++counts[row];
    std::optional<int32_t> best;
    int bestCount = 0;
    for (const auto& [row, count] : counts)
        if (count > bestCount) best = row, bestCount = count;
    return best;
}

int32_t pointSizeOf(int32_t height) { return height * 5 / 8 + 1; }

FontMetrics metricsInProportion(int32_t height) {
    const int32_t bottom = std::min(std::max(1, height / 8), height - 1);
    const int32_t top = height - 1 - bottom;
    return {pointSizeOf(height), top, top * 5 / 6, top * 2 / 3, bottom, bottom};
}

}  // namespace

FontMetrics measuredMetrics(const Layout& layout, const TFontSymbols& glyphs) {
    const InkRows capitals = inkRowsOf(layout, glyphs, kCapitals);
    const std::optional<int32_t> baseline = mostCommon(capitals.bottoms);
    if (!baseline) return metricsInProportion(layout.height);

    FontMetrics metrics;
    metrics.pointSize = pointSizeOf(layout.height);
    metrics.top = *baseline;
    metrics.bottom = layout.height - 1 - *baseline;
    metrics.ascent = std::clamp(*baseline - *mostCommon(capitals.tops), 0, metrics.top);
    const std::optional<int32_t> smallTop = mostCommon(inkRowsOf(layout, glyphs, kSmallLetters).tops);
    metrics.half = smallTop ? std::clamp(*baseline - *smallTop, 0, metrics.top) : metrics.ascent * 2 / 3;
    const std::optional<int32_t> descenderBottom = mostCommon(inkRowsOf(layout, glyphs, kDescenders).bottoms);
    metrics.descent = descenderBottom ? std::clamp(*descenderBottom - *baseline, 0, metrics.bottom) : metrics.bottom;
    return metrics;
}

}  // namespace glyph
