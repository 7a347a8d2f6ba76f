#pragma once
// The 9-dot character cell of VGA text mode. The VGA draws an 8-wide font
// in a cell 9 pixels wide: the ninth column repeats the eighth for the
// line-drawing characters of code page 437 (0xC0 to 0xDF), so that their
// lines join from cell to cell, and is blank for every other character.

#include "font/bitmapfont.h"

namespace glyph {

inline constexpr int32_t kFirstLineDrawing = 0xC0, kLastLineDrawing = 0xDF;
inline constexpr int32_t kNineDotWidth = 9;

// Whether `layout` is a font the VGA would draw so: 8 wide, stored glyph
// after glyph in code page 437 order.
bool drawnInNineDots(const Layout& layout);

// `font` (drawnInNineDots) as the VGA draws it: 9 wide, its names kept.
BitmapFont inNineDotCells(const BitmapFont& font);

}  // namespace glyph
