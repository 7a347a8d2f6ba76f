#include "formats/filenames.h"

#include "base/hextext.h"
#include "font/fontkind.h"
#include "font/kindname.h"

namespace glyph {

std::string fontBaseName(int32_t fontHeight, int64_t offset) {
    return "font_" + std::to_string(fontHeight) + "_" + longOffsetHex(offset);
}

std::string fontBaseName(const Layout& layout, int64_t offset) {
    if (tosKindOf(layout)) return fontBaseName(layout.height, offset);
    return "font_" + kindName(layout) + "_" + longOffsetHex(offset);
}

}  // namespace glyph
