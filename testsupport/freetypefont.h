#pragma once
// A font file as FreeType reads and draws it, the way desktop programs,
// browsers' font stacks and fontconfig do: for tests that compare what a
// client would show with the glyph bits the font was made from.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "font/glyphs.h"

namespace glyph::testsupport {

// How the glyphs are drawn: the ways programs ask FreeType for them.
enum class FreeTypeMode {
    Hinted,         // the default: the font's own instructions, greyscale
    Unhinted,       // outlines as they are, greyscale
    Light,          // light hinting, as GNOME and most Linux desktops set
    AutoHinted,     // FreeType's automatic hinter, forced
    Monochrome,     // hinted, black and white
};

struct FreeTypeFont {
    int numGlyphs = 0;
    bool scalable = false;
    std::vector<int> strikes;  // the pixel heights of the bitmap strikes
    std::string family, style;
    int64_t created = 0, modified = 0;  // the head table's dates, in seconds since 1904
    std::map<char32_t, uint32_t> cmap;  // character -> glyph id, every one FreeType lists
    int pixelSize = 0;         // what the glyphs were drawn at
    int width = 0, height = 0;  // the cell: the advance, and ascender minus descender
    int ascender = 0;           // pixels above the baseline
    std::vector<int> advances;  // per glyph id, in pixels
    // Per glyph id, the drawing placed in the cell by its origin and the
    // size's ascender: 1 where the coverage is half or more.
    std::vector<TCharMatrix> glyphs;
    int glyphsFromStrike = 0;  // glyphs FreeType took from a bitmap strike rather than drew from outlines
    long greyPixels = 0;      // drawn pixels neither empty nor full
    long inkOutsideCell = 0;  // covered pixels that fall outside the cell
};

// Draws every glyph of the font file `bytes` at `pixelSize` pixels per em
// (0: the smallest size the head table recommends, or the first strike).
// Throws std::runtime_error when FreeType refuses the file, the size or a glyph.
// With `outlinesOnly`, the outlines even where a strike of that size is
// there (as programs that ask for no embedded bitmaps draw them).
FreeTypeFont drawWithFreeType(const std::vector<uint8_t>& bytes, FreeTypeMode mode, int pixelSize = 0,
                              bool outlinesOnly = false);

}  // namespace glyph::testsupport
