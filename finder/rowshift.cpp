#include "finder/rowshift.h"

#include <algorithm>
#include <cstring>

namespace glyph {

namespace {

// How the lines [from, to) that one reading has and the other lacks sit
// among the lines around them, counted from `font`, which has `lines` lines
// in all: the glyph rows with ink there, and those whose ink touches ink on
// the line above or below, diagonals included.
struct EdgeLines {
    int inked = 0, joined = 0;
    // A font's lines hold parts of its glyphs: most of their ink joins ink
    // above or below. Bytes that are not the font put ink anywhere.
    bool belong() const { return joined >= 2 && joined * 2 >= inked; }
};

EdgeLines edgeLines(const Layout& layout, const uint8_t* font, int from, int to, int lines) {
    // Stored glyph after glyph, the first glyph's lines above the font and
    // the last one's below it are other bytes whichever reading is the font.
    const bool glyphAfterGlyph = layout.arrangement == Arrangement::GlyphAfterGlyph;
    const int skipped = from == 0 ? layout.firstCode : layout.firstCode + layout.glyphCount - 1;
    EdgeLines edge;
    for (int c = 0; c < 256; ++c)
        for (int r = from; r < to; ++r) {
            if (glyphAfterGlyph && c == skipped) continue;
            const uint32_t row = characterRow(layout, font, c, r);
            if (!row) continue;
            ++edge.inked;
            uint32_t near = 0;
            if (r > 0) near |= characterRow(layout, font, c, r - 1);
            if (r + 1 < lines) near |= characterRow(layout, font, c, r + 1);
            if (row & (near | near << 1 | near >> 1)) ++edge.joined;
        }
    return edge;
}

bool inkOfAny(const Layout& layout, const uint8_t* font, int from, int to, const char* characters) {
    for (const char* c = characters; *c; ++c)
        for (int r = from; r < to; ++r)
            if (characterRow(layout, font, static_cast<unsigned char>(*c), r)) return true;
    return false;
}

}  // namespace

ShiftVerdict compareRowShift(const Layout& layout, const uint8_t* upper, int lines, const ShapeEvidence& lowerEvidence,
                             bool closeCallsDecide) {
    return compareChainShift(layout, upper, upper, lines, lowerEvidence, closeCallsDecide);
}

ShiftVerdict compareChainShift(const Layout& layout, const uint8_t* upperFirst, const uint8_t* upperLast, int lines,
                               const ShapeEvidence& lowerLastEvidence, bool closeCallsDecide) {
    const int h = layout.height;
    // Lines counted from a font of the upper chain: 0..lines-1 of its
    // first font only the upper chain has, h..h+lines-1 of its last font
    // only the lower one.
    const bool topForeign = inkOfAny(layout, upperFirst, 0, lines, kNeverAtTop);
    // The lower chain's last reading's own baseline, in the upper's count.
    const int lowerBaseline = lowerLastEvidence.baseline + lines;
    const bool bottomForeign = inkOfAny(layout, upperLast, std::max(h, lowerBaseline + 1), h + lines, kNeverBelowBaseline);
    if (topForeign != bottomForeign) return topForeign ? ShiftVerdict::Lower : ShiftVerdict::Upper;

    const EdgeLines top = edgeLines(layout, upperFirst, 0, lines, h + lines);
    const EdgeLines bottom = edgeLines(layout, upperLast, h, h + lines, h + lines);
    if (top.belong() != bottom.belong()) return top.belong() ? ShiftVerdict::Upper : ShiftVerdict::Lower;
    if (top.belong() && top.joined != bottom.joined) {
        const int more = std::max(top.joined, bottom.joined), fewer = std::min(top.joined, bottom.joined);
        if (closeCallsDecide || more * 4 >= fewer * 5 + 4) return top.joined > bottom.joined ? ShiftVerdict::Upper : ShiftVerdict::Lower;
    }
    return ShiftVerdict::Undecided;
}

}  // namespace glyph
