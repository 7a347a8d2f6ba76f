#include "export/filenames.h"

#include "base/hextext.h"

namespace glyph {

std::string fontBaseName(int32_t fontHeight, int32_t offset) {
    return "font_" + std::to_string(fontHeight) + "_" + offsetHex(offset);
}

}  // namespace glyph
