#include "finder/glyphspace.h"

namespace glyph {

namespace {

bool inkInRows(const uint8_t* glyph, const Cell& cell) {
    const int32_t bytesPerRow = (cell.width + 7) / 8;
    for (int32_t i = firstInkedRow(cell) * bytesPerRow; i < (lastInkedRow(cell) + 1) * bytesPerRow; ++i)
        if (glyph[i]) return true;
    return false;
}

}  // namespace

uint32_t spaceCellsAt(const uint8_t* data, size_t size, size_t at) {
    if (at >= size) return 0;
    // Zero bytes from `at` on, as far as the largest glyph needs.
    size_t zeros = 0;
    while (zeros < 64 && at + zeros < size && data[at + zeros] == 0) ++zeros;
    uint32_t cells = 0;
    for (size_t i = 0; i < kGlyphAfterGlyphCells.size(); ++i) {
        const Cell& cell = kGlyphAfterGlyphCells[i];
        const size_t glyphBytes = size_t(glyphBytesOf(cell));
        if (zeros < glyphBytes || kGlyphsFromSpace * glyphBytes > size - at) continue;
        if (inkInRows(data + at + kDigitZeroFromSpace * glyphBytes, cell) &&
            inkInRows(data + at + kCapitalHFromSpace * glyphBytes, cell))
            cells |= 1u << i;
    }
    return cells;
}

}  // namespace glyph
