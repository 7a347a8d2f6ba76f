#include "export/filenames.h"

#include "base/hextext.h"

namespace glyph {

std::string fontBaseName(int32_t fontHeight, int64_t offset) {
    return "font_" + std::to_string(fontHeight) + "_" + longOffsetHex(offset);
}

}  // namespace glyph
