#pragma once
// A font as a font file holds it, read for patch: the cell, each glyph's
// pixels, and what each glyph stands for as far as the file says.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "font/glyphs.h"
#include "font/layout.h"

namespace glyph {

// What a file's glyphs are known by.
enum class GlyphMeaning : uint8_t {
    Unicode,  // each glyph's characters (a PSF Unicode table, a BDF in a known encoding)
    CodesInSet,  // each glyph's code in `FontFile::codeSet` (a GEM font: Atari codes)
    Position,    // only its code in the file's own order, whose characters nothing says
};

// What a reader takes on, so that a hostile file's counts cannot make it
// hold more than a few hundred MiB: cells up to 256 pixels a side, and in
// all at most kMaxFileGlyphRows glyph rows.
inline constexpr int32_t kMaxFileCell = 256;
inline constexpr int64_t kMaxFileGlyphRows = int64_t{1} << 22;

struct FontFileGlyph {
    // Rows of 0 (background) and 1 (ink). A BDF glyph has a box of its own:
    // cells[0][0] lies at (left, top) of the font's cell, which may put
    // cells outside it.
    TCharMatrix cells;
    int32_t left = 0, top = 0;
    std::vector<char32_t> characters;  // with GlyphMeaning::Unicode; none for a glyph the file names no character for
    std::optional<int32_t> code;       // its code in the file: a PSF glyph's number, a BDF ENCODING, a GEM character
};

struct FontFile {
    std::string format;  // as messages name it: "PSF1", "PSF2", "BDF", "GEM", "sheet PNG"
    int32_t width = 0, height = 0;
    // The row of the cell capitals stand on, counted from the top, when the
    // file says (BDF's FONTBOUNDINGBOX, GEM's top line).
    std::optional<int32_t> baselineRow;
    GlyphMeaning meaning = GlyphMeaning::Position;
    CharacterSet codeSet = CharacterSet::AtariSt;  // with GlyphMeaning::CodesInSet
    std::vector<FontFileGlyph> glyphs;
};

// Throws GlyphError (badFontFileText) unless `count` glyphs of a
// width x height cell are within the limits above.
void requireReadableSize(std::string_view format, int64_t count, int64_t width, int64_t height);

// The cells of one row of `width` pixels packed leftmost pixel first, most
// significant bit first, as PSF, BDF and GEM forms store them.
std::vector<uint8_t> unpackRow(const uint8_t* bytes, int32_t width);

}  // namespace glyph
