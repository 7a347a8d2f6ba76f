#pragma once
// Judging a font stored glyph after glyph from its space glyph on: whether
// the bytes are a font by their look, which reading of a few rows up or
// down is the font, and how many glyphs it has.
//
// Readings a few rows apart share most of every glyph, so several can look
// like fonts. Block glyphs pin the rows: in code page 437 (and the code
// pages that keep its blocks) the full, half and lower and upper half
// blocks are the same row from the cell's top to its bottom, or blank then
// full, which no shifted reading keeps. Where no block pins them, the rows
// only one reading has decide, as for the TOS kinds (finder/rowshift.h);
// where they cannot, there is no line.
//
// A font has 256 glyphs when its glyphs 128 to 255 are drawn in its style
// (or its blocks are in place), 128 when its control characters are, else
// it is the 96 glyphs from the space; one cut short by the file's end or by
// the next font has the glyphs up to there.

#include <cstdint>
#include <optional>

#include "finder/searchedlayouts.h"
#include "finder/shapescore.h"
#include "font/layout.h"

namespace glyph {

// The bytes of a file at hand: data[0] is the file's byte at `start`.
struct FileWindow {
    const uint8_t* data;
    int64_t start, end;
    bool holds(int64_t from, int64_t length) const { return from >= start && length <= end - from; }
    const uint8_t* at(int64_t offset) const { return data + (offset - start); }
};

struct GlyphAfterGlyphFont {
    int64_t offset;
    Layout layout;
    ShapeEvidence evidence;
};

// Which glyphs the font whose space glyph of `cell` is at `space` has,
// of those the window holds: 256 or 128 from code 0 or the 96 from the
// space as above, or where the window ends first (the file ends, or the
// next font begins), the glyphs from code 0 up to there, but for blank ones
// at the end.
Layout glyphSetOf(const FileWindow& window, const Cell& cell, int64_t space);

// The font whose space glyph of `cell` is at `space`, when there is one.
std::optional<GlyphAfterGlyphFont> judgeGlyphAfterGlyph(const FileWindow& window, const Cell& cell, int64_t space);

// How many of the block glyphs of code page 437 (0xDB to 0xDF) the 256
// glyphs at `font` draw in their place.
int blocksInPlace(const Layout& layout, const uint8_t* font);

// How many of the glyphs `from` <= g < `to` are drawn in the style of the
// font's printable characters: not blank, unlike each other, and made
// mostly of rows those characters are made of (accented letters share
// their letters' rows, box glyphs the rows of | - and _). Code, text and
// other data use other bytes.
int glyphsInStyle(const Layout& layout, const uint8_t* font, int32_t from, int32_t to);

// Whether glyphs 1 to 31 of the font at `font` (128 glyphs or more) are
// its control characters drawn in its style.
bool controlCharactersDrawn(const Layout& layout, const uint8_t* font);

}  // namespace glyph
