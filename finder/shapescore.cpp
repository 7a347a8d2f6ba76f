#include "finder/shapescore.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>


namespace glyph {

namespace {

constexpr int kSpace = 32, kFirstPrintable = 33, kLastPrintable = 126;
constexpr int kPrintables = kLastPrintable - kFirstPrintable + 1;

constexpr std::string_view kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kSmallLetters = "acemnorsuvwxz";  // neither ascender nor descender
constexpr std::string_view kDescenders = "gpqy";
constexpr std::string_view kAscenders = "bdhkl";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kQuotes = "'\"`^";
constexpr std::string_view kSplitGlyphs = ":;=!i";  // drawn in two parts

// The rows of one glyph in a bit mask, bit r for scan line r.
struct GlyphExtent {
    uint32_t rows = 0;
    uint32_t columns = 0;  // the OR of all its rows
    int top = -1, bottom = -1;
    bool blank() const { return rows == 0; }
    int height() const { return blank() ? 0 : bottom - top + 1; }
    bool contiguous() const { return !blank() && (rows >> top) == (uint32_t{2} << (bottom - top)) - 1; }
    bool columnsContiguous() const {
        if (columns == 0) return false;
        const uint32_t shifted = columns >> std::countr_zero(columns);
        return (shifted & (shifted + 1)) == 0;
    }
};

// The printable characters' rows and extents: all the judgement reads.
class Glyphs {
public:
    Glyphs(const Layout& layout, const uint8_t* font) : layout_(layout) {
        for (int c = kFirstPrintable; c <= kLastPrintable; ++c) {
            GlyphExtent& e = extents_[index(c)];
            for (int r = 0; r < layout.height; ++r) {
                const uint32_t bits = characterRow(layout, font, c, r);
                rowBits_[index(c)][size_t(r)] = bits;
                if (!bits) continue;
                e.rows |= 1u << r;
                e.columns |= bits;
            }
            if (!e.blank()) {
                e.top = std::countr_zero(e.rows);
                e.bottom = 31 - std::countl_zero(e.rows);
            }
        }
    }
    const GlyphExtent& operator[](char c) const { return extents_[index(static_cast<unsigned char>(c))]; }
    const GlyphExtent& at(int c) const { return extents_[index(c)]; }
    // Row r < the layout's height of printable character c.
    uint32_t row(int c, int r) const { return rowBits_[index(c)][size_t(r)]; }
    const Layout& layout() const { return layout_; }

private:
    static size_t index(int c) { return size_t(c - kFirstPrintable); }

    const Layout& layout_;
    std::array<GlyphExtent, kPrintables> extents_{};
    std::array<std::array<uint32_t, 32>, kPrintables> rowBits_;  // rows below the height only
};

// The most common value of `get` over the glyphs of `set`, and how many share it.
template <typename Get>
std::pair<int, int> modeOf(const Glyphs& g, std::string_view set, Get get) {
    std::array<int, 33> counts{};
    for (char c : set)
        if (!g[c].blank()) ++counts[size_t(get(g[c]))];
    const auto best = std::max_element(counts.begin(), counts.end());
    return {int(best - counts.begin()), *best};
}

template <typename Test>
int countOf(const Glyphs& g, std::string_view set, Test test) {
    return int(std::count_if(set.begin(), set.end(), [&](char c) { return test(g[c]); }));
}

// Rows from..to (inclusive) of the two glyphs are the same.
bool sameRows(const Glyphs& g, char a, char b, int from, int to) {
    for (int r = from; r <= to; ++r)
        if (g.row(static_cast<unsigned char>(a), r) != g.row(static_cast<unsigned char>(b), r)) return false;
    return true;
}

int distinctPrintables(const Glyphs& g) {
    std::array<std::array<uint32_t, 32>, kPrintables> shapes;
    for (int c = kFirstPrintable; c <= kLastPrintable; ++c)
        for (int r = 0; r < 32; ++r) shapes[size_t(c - kFirstPrintable)][size_t(r)] = r < g.layout().height ? g.row(c, r) : 0;
    std::sort(shapes.begin(), shapes.end());
    return int(std::unique(shapes.begin(), shapes.end()) - shapes.begin());
}

}  // namespace

const char* const kNeverAtTop = "acemnorsuvwxz.,-_";
const char* const kNeverBelowBaseline = "ABCDEFGHIKLMNOPRSTUVWXYZ0123456789abcdehklmnorstuvwxz-'\"`^=+~";

namespace {

// Whether any of `count` bytes is not zero.
bool anyInk(const uint8_t* bytes, size_t count) {
    return std::any_of(bytes, bytes + count, [](uint8_t byte) { return byte != 0; });
}

// hasBlankSpaceAndInkedPrintables for glyphs stored one after another in
// whole bytes, every bit a pixel: a glyph's bytes are one stretch.
bool wholeByteGlyphsPass(const Layout& layout, const uint8_t* font) {
    const size_t glyphBytes = size_t(layout.height) * size_t(layout.bytesPerRow);
    auto glyphAt = [&](int code) { return font + size_t(code - layout.firstCode) * glyphBytes; };
    if (anyInk(glyphAt(kSpace), glyphBytes)) return false;
    for (int c = kFirstPrintable; c <= kLastPrintable; ++c)
        if (!anyInk(glyphAt(c), glyphBytes)) return false;
    return true;
}

}  // namespace

bool hasBlankSpaceAndInkedPrintables(const Layout& layout, const uint8_t* font) {
    if (layout.arrangement == Arrangement::GlyphAfterGlyph && layout.width == layout.bytesPerRow * 8 &&
        layout.firstCode <= kSpace && layout.firstCode + layout.glyphCount > kLastPrintable)
        return wholeByteGlyphsPass(layout, font);
    for (int r = 0; r < layout.height; ++r)
        if (characterRow(layout, font, kSpace, r)) return false;
    for (int c = kFirstPrintable; c <= kLastPrintable; ++c) {
        int r = 0;
        while (r < layout.height && !characterRow(layout, font, c, r)) ++r;
        if (r == layout.height) return false;
    }
    return true;
}

bool looksLikeFontAfterSignature(const Layout& layout, const uint8_t* font) {
    if (!hasBlankSpaceAndInkedPrintables(layout, font)) return false;
    const Glyphs g(layout, font);
    if (distinctPrintables(g) < 80) return false;
    const std::pair<int, int> capBottoms = modeOf(g, kCapitals, [](const GlyphExtent& e) { return e.bottom; });
    const int baseline = capBottoms.first;
    return capBottoms.second >= 18 &&
           countOf(g, kDigits, [baseline](const GlyphExtent& e) { return e.bottom == baseline; }) >= 6;
}

std::optional<ShapeEvidence> judgeShape(const Layout& layout, const uint8_t* font) {
    if (!hasBlankSpaceAndInkedPrintables(layout, font)) return std::nullopt;
    const Glyphs g(layout, font);
    const int h = layout.height;

    // Capitals: one top row, one baseline (J and Q may reach below).
    // (Plain names rather than structured bindings: lambdas below capture them.)
    const std::pair<int, int> capTops = modeOf(g, kCapitals, [](const GlyphExtent& e) { return e.top; });
    const std::pair<int, int> capBottoms = modeOf(g, kCapitals, [](const GlyphExtent& e) { return e.bottom; });
    const int capTop = capTops.first, baseline = capBottoms.first;
    if (capTops.second < 22 || capBottoms.second < 22 || baseline - capTop + 1 < std::max(4, h * 35 / 100)) return std::nullopt;
    // Small letters: their own top row below the capitals', the same baseline.
    const std::pair<int, int> smallTops = modeOf(g, kSmallLetters, [](const GlyphExtent& e) { return e.top; });
    const int xTop = smallTops.first;
    const int smallOnBaseline = countOf(g, kSmallLetters, [&](const GlyphExtent& e) { return e.bottom == baseline; });
    if (smallTops.second < 11 || smallOnBaseline < 11 || xTop <= capTop || xTop >= baseline) return std::nullopt;
    // Digits stand on the baseline.
    if (countOf(g, kDigits, [&](const GlyphExtent& e) { return e.bottom == baseline; }) < 8) return std::nullopt;
    // Tiny fonts may draw a few characters alike (O and 0, l and 1).
    if (distinctPrintables(g) < 86) return std::nullopt;
    // The printable characters use most of the cell's rows.
    uint32_t usedRows = 0;
    for (int c = kFirstPrintable; c <= kLastPrintable; ++c) usedRows |= g.at(c).rows;
    if (std::popcount(usedRows) * 10 < h * 6) return std::nullopt;

    const int capHeight = baseline - capTop + 1;
    const int middle = (capTop + baseline) / 2;
    const bool checks[] = {
        countOf(g, kDescenders, [&](const GlyphExtent& e) { return e.bottom > baseline; }) >= 3,
        modeOf(g, kDigits, [](const GlyphExtent& e) { return e.top; }).second >= 8,
        countOf(g, kAscenders, [&](const GlyphExtent& e) { return e.top < xTop; }) >= 4,
        g['.'].bottom >= baseline && g['.'].height() * 2 <= capHeight,
        g['-'].top > capTop && g['-'].bottom < baseline && g['-'].height() * 3 <= capHeight + 2,
        g['_'].top >= baseline,
        countOf(g, kQuotes, [&](const GlyphExtent& e) { return e.bottom <= middle; }) >= 3,
        countOf(g, kCapitals, [](const GlyphExtent& e) { return e.contiguous(); }) >= 24,
        countOf(g, kSplitGlyphs, [](const GlyphExtent& e) { return !e.contiguous(); }) >= 4,
        sameRows(g, 'E', 'F', capTop, middle),
        sameRows(g, 'P', 'R', capTop, middle),
        sameRows(g, 'O', 'Q', capTop, middle),
        sameRows(g, 'h', 'n', xTop, baseline),
    };
    ShapeEvidence evidence{};
    evidence.scoreOutOf = int(std::size(checks));
    evidence.score = int(std::count(std::begin(checks), std::end(checks), true));
    if (evidence.score < evidence.scoreOutOf - 3) return std::nullopt;

    evidence.baseline = baseline;
    for (std::string_view set : {kCapitals, std::string_view("abcdefghklmnopqrstuvwxyz"), kDigits})
        evidence.coherentColumns += countOf(g, set, [](const GlyphExtent& e) { return e.columnsContiguous(); });
    return evidence;
}

}  // namespace glyph
