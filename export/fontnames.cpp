#include "export/fontnames.h"

#include "base/hextext.h"
#include "export/utf8.h"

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

}  // namespace

void nameFontFromFile(BitmapFont& font, std::string_view path, int64_t offset, const std::optional<std::string>& family) {
    const std::u32string fileName = fileNameOf(path);
    if (family) {
        font.family = *family;
    } else {
        std::u32string made = decodeUtf8(font.kindName) + U' ' + fileName;
        if (made.size() > kMaxFamilyLength) made.resize(kMaxFamilyLength);
        while (made.back() == U' ') made.pop_back();
        font.family = utf8(made);
    }
    font.origin = font.description + " at " + longOffsetHex(offset) + " in " + utf8(fileName) + ", extracted by Glyphoscope";
}

void nameFontPixelAspect(BitmapFont& font, const std::string& aspect) {
    const std::u32string suffix = U' ' + decodeUtf8(aspect);
    std::u32string family = decodeUtf8(font.family);
    if (family.size() + suffix.size() > kMaxFamilyLength) family.resize(kMaxFamilyLength - suffix.size());
    while (!family.empty() && family.back() == U' ') family.pop_back();
    font.family = utf8(family + suffix);
}

}  // namespace glyph
