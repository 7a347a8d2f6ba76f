#include "testsupport/fontfile.h"

#include <stdexcept>
#include <string>

#include "formats/fontformat.h"
#include "formats/fontnames.h"
#include "render/fontsheet.h"

namespace glyph::testsupport {

std::vector<uint8_t> fontFileOf(const std::vector<uint8_t>& data, const FontKind& kind, int32_t offset,
                                std::string_view format, std::string_view filePath, int64_t fileOffset) {
    const FontFormat* writer = fontFormatByName(format);
    if (!writer) throw std::invalid_argument("no font format " + std::string(format));
    TFontSymbols symbols;
    DrawFont(kind.layout, offset, 1, data, symbols);
    BitmapFont font = bitmapFontOf(kind.layout, std::move(symbols));
    nameFontFromFile(font, filePath, fileOffset, std::nullopt);
    std::vector<uint8_t> file;
    writer->write(font, [&file](const uint8_t* bytes, size_t size) { file.insert(file.end(), bytes, bytes + size); });
    return file;
}

}  // namespace glyph::testsupport
