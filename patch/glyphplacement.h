#pragma once
// Where the glyphs of a font file go in a font of a kind: by what they
// stand for, or by position when the file does not say.

#include <cstdint>
#include <vector>

#include "font/glyphs.h"
#include "font/layout.h"
#include "formats/fontfile.h"

namespace glyph {

struct PlacementReport {
    int32_t replaced = 0;  // glyphs of the kind's font taken from the file
    int32_t kept = 0;      // glyphs of the kind's font the file does not give
    // The file's characters (Unicode) and codes (of a file that names none)
    // for which the kind has no glyph.
    std::vector<char32_t> charactersWithoutPlace;
    std::vector<int32_t> codesWithoutPlace;
    // Glyphs refused because ink of theirs falls outside the kind's cell.
    std::vector<char32_t> charactersTooLarge;
    std::vector<int32_t> codesTooLarge;
};

// Puts the glyphs of `file` into `glyphs`, the font of `layout` as the image
// holds it. A glyph goes to each glyph of the kind whose character it
// stands for in the kind's character set (the Atari's or code page 437):
// by its Unicode characters; by its code when the file's codes are of a
// set (GEM), straight when that is the kind's set and through Unicode when
// not; by its code alone when the file names no characters (glyph g of the
// kind is code FIRST + g). The first glyph to claim a place has it.
//
// A file of another cell is refused with otherCellText unless `fit`; with
// `fit` each glyph is put with its cell's left edge on the kind's and its
// baseline row on the kind's (`baselineRow`, counted from the top): the
// file's own, or as measuredMetrics finds it from the file's capitals. A
// glyph with ink outside the kind's cell is refused and reported, and the
// kind's glyph kept.
PlacementReport placeGlyphs(const FontFile& file, const Layout& layout, int32_t baselineRow, bool fit,
                            TFontSymbols& glyphs);

}  // namespace glyph
