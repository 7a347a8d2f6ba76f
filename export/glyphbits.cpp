#include "export/glyphbits.h"

#include <stdexcept>

namespace glyph {

void requireGlyphs(const FontKind& kind, const TFontSymbols& symbols) {
    bool fits = symbols.size() == 256;
    for (const TCharMatrix& matrix : symbols) {
        fits = fits && matrix.size() == static_cast<size_t>(kind.height);
        for (const std::vector<uint8_t>& cells : matrix) fits = fits && cells.size() == static_cast<size_t>(kind.width);
    }
    if (!fits) throw std::invalid_argument("glyph matrices do not match the " + std::string(kind.name) + " kind");
}

std::vector<uint8_t> packRow(const std::vector<uint8_t>& cells) {
    std::vector<uint8_t> bytes((cells.size() + 7) / 8);
    for (size_t x = 0; x < cells.size(); ++x)
        if (cells[x]) bytes[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return bytes;
}

}  // namespace glyph
