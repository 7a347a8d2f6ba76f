#include "formats/psf/psfwriter.h"

#include <stdexcept>

#include "base/utf8.h"
#include "font/glyphcharacters.h"
#include "formats/bytewriter.h"
#include "formats/fontformat.h"
#include "formats/glyphbits.h"
#include "formats/psf/psfreader.h"

namespace glyph {

namespace {

// The header, all fields 32-bit little-endian.
constexpr uint32_t kPsf2Magic = 0x864AB572;  // bytes 72 B5 4A 86
constexpr uint32_t kPsf2HeaderSize = 32;
constexpr uint32_t kHasUnicodeTable = 0x01;
// The Unicode table: each glyph's characters in UTF-8, then this byte.
constexpr uint8_t kEndOfGlyph = 0xFF;

}  // namespace

void writePsf(const BitmapFont& font, const UnicodeMap& unicode, const ByteSink& sink) {
    requireGlyphs(font);
    if (unicode.size() != font.glyphs.size()) throw std::invalid_argument("the Unicode table has not one entry per glyph");
    const TFontSymbols& symbols = font.glyphs;
    const uint32_t bytesPerRow = static_cast<uint32_t>(font.layout.width + 7) / 8;
    const uint32_t height = static_cast<uint32_t>(font.layout.height);

    ByteWriter file;
    file.u32le(kPsf2Magic);
    file.u32le(0);  // version
    file.u32le(kPsf2HeaderSize);
    file.u32le(kHasUnicodeTable);
    file.u32le(static_cast<uint32_t>(symbols.size()));
    file.u32le(bytesPerRow * height);  // bytes per glyph
    file.u32le(height);
    file.u32le(static_cast<uint32_t>(font.layout.width));

    for (const TCharMatrix& matrix : symbols)
        for (const std::vector<uint8_t>& cells : matrix) file.append(packRow(cells));

    for (char32_t character : withoutRepeats(unicode)) {
        if (character != kNoUnicode) file.append(utf8(character));
        file.u8(kEndOfGlyph);
    }
    sink(file.bytes().data(), file.size());
}

extern const FontFormat kPsfFormat{
    "psf", ".psf", "PC Screen Font 2 with a Unicode table, for the Linux console (setfont)",
    [](const BitmapFont& font, const ByteSink& sink) { writePsf(font, unicodeOfGlyphs(font.layout), sink); },
    looksLikePsf, [](std::span<const uint8_t> bytes, const Layout&) { return readPsfFile(bytes); }};

}  // namespace glyph
