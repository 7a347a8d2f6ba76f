#include "finder/glyphspace.h"

#include <algorithm>

namespace glyph {

namespace {

bool allZero(const uint8_t* bytes, size_t count) {
    return std::all_of(bytes, bytes + count, [](uint8_t byte) { return byte == 0; });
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
        const size_t glyphBytes = size_t(glyphBytesOf(cell)), rowBytes = size_t(cell.width + 7) / 8;
        if (zeros < glyphBytes || kGlyphsFromSpace * glyphBytes > size - at) continue;
        const uint8_t* space = data + at;
        if (!allZero(space + bytesFromSpace(cell, kFirstLookComma), upperHalfRows(cell.height) * rowBytes)) continue;
        const RowSpan rows = middleRows(cell.height);
        bool inked = true;
        for (int letter : kInkedOnMiddleRows)
            for (int r = rows.first; r <= rows.last && inked; ++r)
                inked = !allZero(space + bytesFromSpace(cell, letter) + size_t(r) * rowBytes, rowBytes);
        if (inked) cells |= 1u << i;
    }
    return cells;
}

}  // namespace glyph
