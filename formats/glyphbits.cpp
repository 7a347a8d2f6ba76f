#include "formats/glyphbits.h"

namespace glyph {

std::vector<uint8_t> packRow(const std::vector<uint8_t>& cells) {
    std::vector<uint8_t> bytes((cells.size() + 7) / 8);
    for (size_t x = 0; x < cells.size(); ++x)
        if (cells[x]) bytes[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return bytes;
}

}  // namespace glyph
