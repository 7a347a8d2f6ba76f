#include "testsupport/fontfile.h"

#include <stdexcept>
#include <string>

#include "export/fontformat.h"
#include "render/fontsheet.h"

namespace glyph::testsupport {

std::vector<uint8_t> fontFileOf(const std::vector<uint8_t>& data, const FontKind& kind, int32_t offset,
                                std::string_view format) {
    const FontFormat* writer = fontFormatByName(format);
    if (!writer) throw std::invalid_argument("no font format " + std::string(format));
    TFontSymbols symbols;
    DrawFont(kind.layout, offset, 1, data, symbols);
    std::vector<uint8_t> file;
    writer->write(bitmapFontOf(kind.layout, std::move(symbols)),
              [&file](const uint8_t* bytes, size_t size) { file.insert(file.end(), bytes, bytes + size); });
    return file;
}

}  // namespace glyph::testsupport
