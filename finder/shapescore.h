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

#include "font/fontkind.h"

namespace glyph {

// What the finder compares between two readings that both look like fonts.
struct ShapeEvidence {
    int score;            // how many of the looser signs of a font hold
    int scoreOutOf;
    int baseline;         // the scan line capitals stand on
    int coherentColumns;  // letters and digits whose ink columns touch each other
};

// The bytes from `font` on (kind.layout.height * kind.layout.bytesPerRow of them) read in
// `kind`'s layout: their evidence when they look like a font, else nothing.
std::optional<ShapeEvidence> judgeShape(const FontKind& kind, const uint8_t* font);

// The plainest signs of a font, for bytes that start with a kind's
// signature, which is strong evidence already but can occur in any file:
// a blank space, every printable character drawn and nearly all of them
// different, capitals and digits on one baseline. Characters 0..31 may be
// anything.
bool looksLikeFontAfterSignature(const FontKind& kind, const uint8_t* font);

// Which scan lines never carry ink of which characters: a font's top line
// none of the small letters, dots and dashes; the lines below its baseline
// none of the capitals, digits, small letters without descenders, dashes
// and quotes.
extern const char* const kNeverAtTop;
extern const char* const kNeverBelowBaseline;

// The quick part of judgeShape: a blank space and every printable character
// drawn. Most offsets of most files fail here.
bool hasBlankSpaceAndInkedPrintables(const FontKind& kind, const uint8_t* font);

}  // namespace glyph
