#include "finder/glyphspace.h"

#include <algorithm>

namespace glyph {

namespace {

bool inkOnEveryRow(const uint8_t* glyph, const Cell& cell) {
    const int32_t bytesPerRow = (cell.width + 7) / 8;
    for (int32_t r = firstInkedRow(cell); r <= lastInkedRow(cell); ++r)
        if (std::all_of(glyph + r * bytesPerRow, glyph + (r + 1) * bytesPerRow, [](uint8_t byte) { return byte == 0; }))
            return false;
    return true;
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
        const uint8_t* fullStop = data + at + kFullStopFromSpace * glyphBytes;
        if (std::any_of(fullStop, fullStop + blankFullStopBytes(cell), [](uint8_t byte) { return byte != 0; })) continue;
        if (inkOnEveryRow(data + at + kDigitZeroFromSpace * glyphBytes, cell) &&
            inkOnEveryRow(data + at + kCapitalHFromSpace * glyphBytes, cell))
            cells |= 1u << i;
    }
    return cells;
}

}  // namespace glyph
