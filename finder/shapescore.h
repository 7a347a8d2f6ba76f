#pragma once
// Whether the bytes at an offset, read in a kind's layout, are a font by
// their look, and how well: what the finder weighs when several readings of
// the same bytes look like fonts.
//
// A font has what other bytes lack: a blank space character; every
// printable character drawn and no two alike; capitals sharing a top and a
// bottom row, small letters the same bottom row and a lower top row; digits
// on the same baseline; descenders below it; dots, dashes, underscores and
// quotes small and where they belong; ink over most of the cell's rows.

#include <cstdint>
#include <optional>

#include "font/layout.h"

namespace glyph {

// What the finder compares between two readings that both look like fonts.
struct ShapeEvidence {
    int score;            // how many of the looser signs of a font hold
    int scoreOutOf;
    int baseline;         // the scan line capitals stand on
    int coherentColumns;  // letters and digits whose ink columns touch each other
};

// Row `row` of the glyph of character `code` (the glyphs' codes: firstCode
// on) of the font at `font`: blank for a code the font has no glyph of.
inline uint32_t characterRow(const Layout& layout, const uint8_t* font, int32_t code, int32_t row) {
    const int32_t glyph = code - layout.firstCode;
    return glyph >= 0 && glyph < layout.glyphCount ? glyphRow(layout, font, glyph, row) : 0;
}

// The font at `font` (layout.byteLength() bytes) read in `layout`: its
// evidence when it looks like a font, else nothing. Characters are looked
// for by their ASCII codes, which every searched layout keeps.
std::optional<ShapeEvidence> judgeShape(const Layout& layout, const uint8_t* font);

// The plainest signs of a font, for bytes that start with a kind's
// signature, which is strong evidence already but can occur in any file:
// a blank space, every printable character drawn and nearly all of them
// different, capitals and digits on one baseline. Characters 0..31 may be
// anything.
bool looksLikeFontAfterSignature(const Layout& layout, const uint8_t* font);

// Which scan lines never carry ink of which characters: a font's top line
// none of the small letters, dots and dashes; the lines below its baseline
// none of the capitals, digits, small letters without descenders, dashes
// and quotes.
extern const char* const kNeverAtTop;
extern const char* const kNeverBelowBaseline;

// The quick part of judgeShape: a blank space and every printable character
// drawn. Most offsets of most files fail here.
bool hasBlankSpaceAndInkedPrintables(const Layout& layout, const uint8_t* font);

}  // namespace glyph
