#include "base/texts.h"

#include "base/hextext.h"

namespace glyph {

std::string offsetStatusText(int32_t offset) { return "Offset: 0x" + offsetHex(offset); }

std::string glyphStatusText(int32_t code) {
    return "Char: " + std::to_string(code) + " (0x" + hexText(code, 2) + ")";
}

std::string savedAsText(const std::string& name) { return "Saved as: " + name; }

bool isProgramText(std::string_view text) {
    for (const char* whole : kWholeTexts)
        if (text == whole) return true;
    for (const char* beginning : kTextBeginnings)
        if (text.starts_with(beginning)) return true;
    return false;
}

}  // namespace glyph
