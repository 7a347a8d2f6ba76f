#pragma once
// What the program's font writers make of a font, for the tests that check a
// written file against it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "font/fontkind.h"

namespace glyph::testsupport {

// The file in the format named `format` ("psf") of the font of `kind` at
// `offset` in `data`, as the writers make it from the glyphs drawn here,
// named as extract names a font found at `fileOffset` in the file at
// `filePath` (formats/fontnames.h).
std::vector<uint8_t> fontFileOf(const std::vector<uint8_t>& data, const FontKind& kind, int32_t offset,
                                std::string_view format, std::string_view filePath, int64_t fileOffset);

}  // namespace glyph::testsupport
