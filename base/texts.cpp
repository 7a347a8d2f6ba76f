#include "base/texts.h"

#include "base/hextext.h"

namespace glyph {

std::string offsetStatusText(int32_t offset) { return "Offset: 0x" + offsetHex(offset); }

std::string glyphStatusText(int32_t code) {
    return "Char: " + std::to_string(code) + " (0x" + hexText(code, 2) + ")";
}

std::string savedAsText(const std::string& name) { return "Saved as: " + name; }

std::string offsetPastEndText(int64_t offset, int64_t fileSize) {
    return kOffsetPastEnd + longOffsetHex(offset) + " is past the end of the file (" + std::to_string(fileSize) +
           " bytes)";
}

std::string noSignatureText(std::string_view kindName) {
    return std::string(kindName) + " fonts have no signature to find them by: give --offset";
}

std::string noCharsInFontText(int first, int last) {
    return "The font has none of the characters of --chars: its codes are " + hexText(first, 2) + " to " +
           hexText(last, 2);
}

std::string fontCutShortText(int64_t missing, int64_t fontSize) {
    return "Warning: the file ends inside the font: the last " + std::to_string(missing) + " of its " +
           std::to_string(fontSize) + " bytes are missing and drawn blank";
}

bool isProgramText(std::string_view text) {
    for (const char* whole : kWholeTexts)
        if (text == whole) return true;
    for (const char* beginning : kTextBeginnings)
        if (text.starts_with(beginning)) return true;
    return false;
}

}  // namespace glyph
