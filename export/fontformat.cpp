#include "export/fontformat.h"

#include <algorithm>
#include <cctype>

#include "export/atarimap.h"
#include "export/bdfwriter.h"
#include "export/filenames.h"
#include "export/gemwriter.h"
#include "export/psfwriter.h"

namespace glyph {

const FontFormatInfo& fontFormatInfo(FontFormat format) {
    for (const FontFormatInfo& info : kFontFormats)
        if (info.format == format) return info;
    return kFontFormats.front();
}

const FontFormatInfo* fontFormatByName(std::string_view name) {
    for (const FontFormatInfo& info : kFontFormats)
        if (info.name == name) return &info;
    return nullptr;
}

const FontFormatInfo* fontFormatByExtension(std::string_view path) {
    for (const FontFormatInfo& info : kFontFormats) {
        if (path.size() <= info.extension.size()) continue;
        const std::string_view end = path.substr(path.size() - info.extension.size());
        if (std::equal(end.begin(), end.end(), info.extension.begin(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            return &info;
    }
    return nullptr;
}

std::string fontFileName(const Layout& layout, int64_t offset, FontFormat format) {
    return fontBaseName(layout, offset) + std::string(fontFormatInfo(format).extension);
}

void writeFont(FontFormat format, const BitmapFont& font, const ByteSink& sink) {
    switch (format) {
        case FontFormat::Psf: writePsf(font, atariStUnicode(), sink); return;
        case FontFormat::Bdf: writeBdf(font, atariStUnicode(), sink); return;
        case FontFormat::Gem: writeGemFont(font, sink); return;
    }
}

}  // namespace glyph
