#include "formats/fontnames.h"

#include "base/hextext.h"
#include "base/utf8.h"

namespace glyph {

namespace {

// The file's own name, without its folders, as printable UTF-8.
std::u32string fileNameOf(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    std::u32string name = decodeUtf8(slash == std::string_view::npos ? path : path.substr(slash + 1));
    for (char32_t& character : name)
        if (character < 0x20 || (character >= 0x7F && character <= 0x9F)) character = 0xFFFD;
    return name;
}

// `family` cut to kMaxFamilyLength characters, and `suffix` after it,
// without spaces at the cut.
std::string familyOf(std::u32string family, const std::u32string& suffix = {}) {
    if (family.size() + suffix.size() > kMaxFamilyLength) family.resize(kMaxFamilyLength - suffix.size());
    while (!family.empty() && family.back() == U' ') family.pop_back();
    return utf8(family + suffix);
}

}  // namespace

void nameFontFromFile(BitmapFont& font, std::string_view path, int64_t offset, const std::optional<std::string>& family) {
    const std::u32string fileName = fileNameOf(path);
    if (family) {
        font.family = *family;
    } else {
        font.family = familyOf(decodeUtf8(font.kindName) + U' ' + fileName);
    }
    font.origin = font.description + " at " + longOffsetHex(offset) + " in " + utf8(fileName) + ", extracted by Glyphoscope";
}

void nameFontPixelAspect(BitmapFont& font, const std::string& aspect) {
    font.family = familyOf(decodeUtf8(font.family), U' ' + decodeUtf8(aspect));
}

}  // namespace glyph
