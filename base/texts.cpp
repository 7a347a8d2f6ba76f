#include "base/texts.h"

#include "base/hextext.h"

#include <utility>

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

std::string archiveErrorText(const std::string& reason) { return std::string(kStreamReadError) + ": " + reason; }

std::string msaTrackText(int track, int side, const std::string& what) {
    return "MSA track " + std::to_string(track) + ", side " + std::to_string(side) + " " + what;
}

std::string sizeText(int64_t bytes) {
    for (const auto& [shift, unit] : {std::pair{40, 'T'}, {30, 'G'}, {20, 'M'}, {10, 'K'}})
        if (bytes > 0 && bytes % (int64_t{1} << shift) == 0) return std::to_string(bytes >> shift) + unit;
    return std::to_string(bytes);
}

std::string nestedTooDeepText(int depth) {
    return std::string(kNote) + "nested deeper than " + std::to_string(depth) + " (--depth): searched as it is, not opened";
}

std::string expansionLimitText(int64_t limit) {
    return std::string(kNote) + "searched only this far: " + sizeText(limit) +
           " bytes expanded at one depth of a file is the limit (--limit)";
}

bool isProgramText(std::string_view text) {
    for (const char* whole : kWholeTexts)
        if (text == whole) return true;
    for (const char* beginning : kTextBeginnings)
        if (text.starts_with(beginning)) return true;
    return false;
}

}  // namespace glyph
