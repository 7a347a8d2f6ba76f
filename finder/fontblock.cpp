/*
 * Cuts one font's block out of a source, leaving zeros where the block runs past the source's end.
 */
#include "finder/fontblock.h"

#include <algorithm>
#include <span>

#include "base/errors.h"

namespace glyph {

FontBlock readFontBlock(const ByteSource& source, const Layout& layout, int64_t offset) {
    const int64_t size = source.size();
    if (offset < 0 || offset >= size) throw GlyphError(offsetPastEndText(offset, size));
    FontBlock block{offset, std::vector<uint8_t>(size_t(layout.byteLength())), 0};
    // With 100 bytes left for a 4096-byte block, present is 100 and missing becomes 3996.
    const int64_t present = std::min<int64_t>(int64_t(block.bytes.size()), size - offset);
    if (!source.readAt(offset, std::span(block.bytes).first(size_t(present)))) throw GlyphError(kStreamReadError);
    block.missing = int64_t(block.bytes.size()) - present;
    return block;
}

}  // namespace glyph
