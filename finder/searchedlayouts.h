#pragma once
// The layouts find looks for by their look: the four TOS kinds, and fonts
// stored glyph after glyph in the cells of PC, BIOS and home computer fonts,
// each with 256 or 128 glyphs in code page order or 96 from the space (or
// fewer from code 0, where a font is cut short: finder/glyphafterglyph.h).

#include <array>
#include <cstdint>

#include "font/layout.h"

namespace glyph {

struct Cell {
    int32_t width, height;
};

// Every cell 8 wide and 6 to 16 high, and 16 wide and 12 to 32 high.
inline constexpr auto kGlyphAfterGlyphCells = [] {
    std::array<Cell, 11 + 21> cells{};
    size_t i = 0;
    for (int32_t height = 6; height <= 16; ++height) cells[i++] = {8, height};
    for (int32_t height = 12; height <= 32; ++height) cells[i++] = {16, height};
    return cells;
}();

// The glyph sets searched in each cell: how many glyphs, from which code.
struct GlyphSet {
    int32_t count, firstCode;
};
inline constexpr std::array<GlyphSet, 3> kGlyphSets{{{256, 0}, {128, 0}, {96, 32}}};

inline constexpr Layout glyphAfterGlyphLayout(const Cell& cell, const GlyphSet& set) {
    Layout layout = glyphAfterGlyphLayout(cell.width, cell.height, set.count);
    layout.firstCode = set.firstCode;
    return layout;
}

}  // namespace glyph
