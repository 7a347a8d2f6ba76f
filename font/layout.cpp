#include "font/layout.h"

namespace glyph {

bool layoutIsValid(const Layout& layout) {
    if (layout.width < 1 || layout.width > kMaxCellWidth || layout.height < 1 || layout.height > kMaxCellHeight)
        return false;
    if (layout.glyphCount < 1 || layout.glyphCount > kMaxGlyphCount || layout.firstCode < 0 ||
        layout.firstCode + layout.glyphCount > 65536)
        return false;
    const int64_t rowBits = layout.arrangement == Arrangement::ScanLines
                                ? int64_t{layout.width} * layout.glyphCount
                                : int64_t{layout.width};
    return int64_t{layout.bytesPerRow} * 8 >= rowBits && layout.bytesPerRow <= (rowBits + 7) / 8 + 64;
}

}  // namespace glyph
