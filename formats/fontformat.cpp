#include "formats/fontformat.h"

#include <algorithm>
#include <cctype>

#include "formats/filenames.h"

namespace glyph {

const FontFormat* fontFormatByName(std::string_view name) {
    for (const FontFormat* format : fontFormats())
        if (format->name == name) return format;
    return nullptr;
}

const FontFormat* fontFormatByExtension(std::string_view path) {
    for (const FontFormat* format : fontFormats()) {
        const std::string_view extension = format->extension;
        if (path.size() <= extension.size()) continue;
        const std::string_view end = path.substr(path.size() - extension.size());
        if (std::equal(end.begin(), end.end(), extension.begin(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            return format;
    }
    return nullptr;
}

std::string fontFileName(const Layout& layout, int64_t offset, const FontFormat& format) {
    return fontBaseName(layout, offset) + std::string(format.extension);
}

}  // namespace glyph
