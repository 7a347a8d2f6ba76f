// The formats patch reads: the sheet PNG, which only the sheet writer
// writes, then the font formats that have a reader. Each is known by its
// first bytes; GEM, which has no magic number, comes last.

#include <vector>

#include "formats/fontformat.h"
#include "formats/png/sheetreader.h"

namespace glyph {

namespace {

const FontFormat kSheetFormat{"png", ".png", "a sheet of the kind as sheet draws it, at any scale, painted on or not", nullptr,
                              looksLikePng, readSheetFile};

}  // namespace

std::span<const FontFormat* const> readableFormats() {
    static const std::vector<const FontFormat*> formats = [] {
        std::vector<const FontFormat*> list{&kSheetFormat};
        for (const FontFormat* format : fontFormats())
            if (format->read) list.push_back(format);
        return list;
    }();
    return formats;
}

}  // namespace glyph
