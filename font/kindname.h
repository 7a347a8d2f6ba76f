#pragma once
// The names of font kinds, as the command line takes them and find prints
// them. A name says everything of a layout, and each layout has one name:
//
//   6x6 8x8 8x16 16x32          the TOS system fonts (scan lines, 256 glyphs)
//   WxH-lines[-COUNT[@FIRST]][-lsb]
//   WxH-glyphs[-COUNT[@FIRST]][-lsb]
//
// `lines`: scan line r of every glyph side by side (the TOS arrangement);
// `glyphs`: glyph after glyph, every row in whole bytes (PC fonts). COUNT
// glyphs (1 to 4096, 256 when left out) from character code FIRST (decimal,
// 0 when left out); `lsb`: the leftmost pixel in a byte's lowest bit. Glyph
// numbers mean the Atari ST character set in `lines` fonts and code page 437
// in `glyphs` fonts.

#include <optional>
#include <string>
#include <string_view>

#include "font/layout.h"

namespace glyph {

struct ParsedKind {
    std::optional<Layout> layout;
    std::string problem;  // why `name` names no kind
};
ParsedKind parseKindName(std::string_view name);

// The one name of `layout` ("8x16", "8x14-glyphs", "8x8-glyphs-96@32").
std::string kindName(const Layout& layout);

}  // namespace glyph
