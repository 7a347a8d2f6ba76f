#include "finder/rowshift.h"

#include <cstring>

#include "finder/glyphrows.h"

namespace glyph {

namespace {

// Glyphs whose row `a` and row `b` (one line apart, counted from `font`)
// have ink touching, diagonals included.
int joinedGlyphs(const FontKind& kind, const uint8_t* font, int a, int b) {
    int joined = 0;
    for (int c = 0; c < 256; ++c) {
        const uint32_t ra = glyphRow(kind, font, c, a), rb = glyphRow(kind, font, c, b);
        if (ra & (rb | rb << 1 | rb >> 1)) ++joined;
    }
    return joined;
}

bool inkOfAny(const FontKind& kind, const uint8_t* font, int from, int to, const char* characters) {
    for (const char* c = characters; *c; ++c)
        for (int r = from; r < to; ++r)
            if (glyphRow(kind, font, static_cast<unsigned char>(*c), r)) return true;
    return false;
}

}  // namespace

ShiftVerdict compareRowShift(const FontKind& kind, const uint8_t* upper, int lines, const ShapeEvidence& lowerEvidence) {
    const int h = kind.height;
    // Lines counted from `upper`: 0..lines-1 only the upper reading has,
    // h..h+lines-1 only the lower one.
    const bool topForeign = inkOfAny(kind, upper, 0, lines, kNeverAtTop);
    // The lower reading's own baseline, in the upper's count.
    const int lowerBaseline = lowerEvidence.baseline + lines;
    const bool bottomForeign = inkOfAny(kind, upper, std::max(h, lowerBaseline + 1), h + lines, kNeverBelowBaseline);
    if (topForeign != bottomForeign) return topForeign ? ShiftVerdict::Lower : ShiftVerdict::Upper;

    const int topJoined = joinedGlyphs(kind, upper, lines - 1, lines);
    const int bottomJoined = joinedGlyphs(kind, upper, h, h - 1);
    constexpr int kEnoughToTell = 2;
    if (topJoined > bottomJoined && topJoined >= kEnoughToTell) return ShiftVerdict::Upper;
    if (bottomJoined > topJoined && bottomJoined >= kEnoughToTell) return ShiftVerdict::Lower;
    return ShiftVerdict::Undecided;
}

}  // namespace glyph
