#pragma once
// What the first look at an offset asks of a font in any layout, before the
// full judgement (finder/shapescore.h): a blank space; a comma, which sits
// on the baseline, blank in the cell's upper half; and ink on every row of
// the cell's middle half in letters and digits whose sides or stems cross
// it in any font. Data rarely has blank and inked bytes in that pattern,
// even where zeros abound.

#include <array>

namespace glyph {

inline constexpr int kFirstLookSpace = ' ', kFirstLookComma = ',';
// Codes that are multiples of 4, so that a 6x6 glyph starts a byte as the
// space does, and even, so that bytes alternating with zeros (UTF-16 text)
// cannot pass.
inline constexpr std::array<int, 8> kInkedOnMiddleRows{'0', 'H', '8', 'D', 'L', 'h', 'l', 'd'};

struct RowSpan {
    int first, last;
};
constexpr RowSpan middleRows(int height) { return {height / 4, height - 1 - height / 4}; }
constexpr int upperHalfRows(int height) { return height / 2; }

}  // namespace glyph
