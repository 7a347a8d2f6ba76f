#pragma once
// The names a font taken out of a file carries in the formats that name
// fonts (BDF, GEM, TrueType, WOFF2, OpenType bitmap).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "font/bitmapfont.h"

namespace glyph {

// The longest family name, in characters: what Windows keeps of one, and
// what a GEM face name holds.
inline constexpr size_t kMaxFamilyLength = 31;

// Names `font`, found at `offset` in the file at `path`: its family is
// `family` when given, else the kind and the file's name ("8x16 tos206.img",
// "8x14-glyphs vga.rom"), cut to kMaxFamilyLength characters; its origin
// says what and where it was: "Atari 8x16 system font at 0ACE2 in
// tos206.img, extracted by Glyphoscope". Bytes of the file name that are no
// UTF-8, and control characters, become U+FFFD.
void nameFontFromFile(BitmapFont& font, std::string_view path, int64_t offset, const std::optional<std::string>& family);

// Says in the family of a font whose pixels are drawn as blocks of another
// shape which shape ("8x8 tos206.img 1:2"), the rest cut to fit.
void nameFontPixelAspect(BitmapFont& font, const std::string& aspect);

}  // namespace glyph
