#include "finder/rowshift.h"

#include <cstring>

#include "font/layout.h"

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

EdgeLines edgeLines(const FontKind& kind, const uint8_t* font, int from, int to, int lines) {
    EdgeLines edge;
    for (int c = 0; c < 256; ++c)
        for (int r = from; r < to; ++r) {
            const uint32_t row = glyphRow(kind.layout, font, c, r);
            if (!row) continue;
            ++edge.inked;
            uint32_t near = 0;
            if (r > 0) near |= glyphRow(kind.layout, font, c, r - 1);
            if (r + 1 < lines) near |= glyphRow(kind.layout, font, c, r + 1);
            if (row & (near | near << 1 | near >> 1)) ++edge.joined;
        }
    return edge;
}

bool inkOfAny(const FontKind& kind, const uint8_t* font, int from, int to, const char* characters) {
    for (const char* c = characters; *c; ++c)
        for (int r = from; r < to; ++r)
            if (glyphRow(kind.layout, font, static_cast<unsigned char>(*c), r)) return true;
    return false;
}

}  // namespace

ShiftVerdict compareRowShift(const FontKind& kind, const uint8_t* upper, int lines, const ShapeEvidence& lowerEvidence) {
    const int h = kind.layout.height;
    // Lines counted from `upper`: 0..lines-1 only the upper reading has,
    // h..h+lines-1 only the lower one.
    const bool topForeign = inkOfAny(kind, upper, 0, lines, kNeverAtTop);
    // The lower reading's own baseline, in the upper's count.
    const int lowerBaseline = lowerEvidence.baseline + lines;
    const bool bottomForeign = inkOfAny(kind, upper, std::max(h, lowerBaseline + 1), h + lines, kNeverBelowBaseline);
    if (topForeign != bottomForeign) return topForeign ? ShiftVerdict::Lower : ShiftVerdict::Upper;

    const EdgeLines top = edgeLines(kind, upper, 0, lines, h + lines);
    const EdgeLines bottom = edgeLines(kind, upper, h, h + lines, h + lines);
    if (top.belong() != bottom.belong()) return top.belong() ? ShiftVerdict::Upper : ShiftVerdict::Lower;
    if (top.belong() && top.joined != bottom.joined)
        return top.joined > bottom.joined ? ShiftVerdict::Upper : ShiftVerdict::Lower;
    return ShiftVerdict::Undecided;
}

}  // namespace glyph
