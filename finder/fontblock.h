#pragma once
// The bytes of one font of a kind at a file position, read from a source of
// any size: what the command line's sheet, extract and text draw from.

#include <cstdint>
#include <vector>

#include "font/layout.h"
#include "io/bytesource.h"

namespace glyph {

struct FontBlock {
    int64_t offset;
    std::vector<uint8_t> bytes;  // the kind's whole block; what the source lacks is 0
    int64_t missing;             // how many of the block's last bytes the source lacks
};

// Reads the block of a font of `layout` at `offset`. Fails with the text of
// offsetPastEndText when not one byte of it is in the source, and with
// "Stream read error" when the source cannot be read.
FontBlock readFontBlock(const ByteSource& source, const Layout& layout, int64_t offset);

}  // namespace glyph
