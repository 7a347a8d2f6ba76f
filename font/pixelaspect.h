#pragma once
// Pixels that are not square, as a machine's display showed them: the
// Atari ST's medium resolution drew each pixel twice as tall as wide
// (1:2), a 640 × 200 display on a 4:3 screen 5:6. A font for today's
// square-pixel screens draws each of its pixels as a block of W × H.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "font/bitmapfont.h"

namespace glyph {

// How wide and how tall a font pixel is, in lowest terms.
struct PixelAspect {
    int32_t across = 1, down = 1;
    bool square() const { return across == 1 && down == 1; }
    std::string text() const { return std::to_string(across) + ":" + std::to_string(down); }
};

// The largest W and H taken.
inline constexpr int32_t kMaxAspect = 8;

// "W:H" in lowest terms ("10:12" is 5:6), each then 1 to kMaxAspect.
std::optional<PixelAspect> parsePixelAspect(std::string_view text);

// `font` with each pixel a block of aspect.across × aspect.down square
// pixels: its cell so much wider and taller, its guide lines where they fall
// in the larger cell, its names kept.
BitmapFont withPixelAspect(const BitmapFont& font, PixelAspect aspect);

}  // namespace glyph
