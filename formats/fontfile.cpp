#include "formats/fontfile.h"

#include "base/errors.h"

namespace glyph {

void requireReadableSize(std::string_view format, int64_t count, int64_t width, int64_t height) {
    if (width < 1 || height < 1 || width > kMaxFileCell || height > kMaxFileCell)
        throw GlyphError(badFontFileText(format, "a cell of " + std::to_string(width) + "x" + std::to_string(height) +
                                                     " pixels (1 to " + std::to_string(kMaxFileCell) + " a side)"));
    if (count < 1 || count * height > kMaxFileGlyphRows)
        throw GlyphError(badFontFileText(format, std::to_string(count) + " glyphs of " + std::to_string(height) +
                                                     " rows are more than a font file holds"));
}

std::vector<uint8_t> unpackRow(const uint8_t* bytes, int32_t width) {
    std::vector<uint8_t> cells(static_cast<size_t>(width));
    for (int32_t x = 0; x < width; ++x) cells[size_t(x)] = bytes[x / 8] >> (7 - x % 8) & 1;
    return cells;
}

}  // namespace glyph
