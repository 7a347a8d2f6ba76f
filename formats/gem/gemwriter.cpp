#include "formats/gem/gemwriter.h"

#include <algorithm>
#include <string>

#include "base/errors.h"
#include "base/utf8.h"
#include "charsets/charsetinfo.h"
#include "formats/bytewriter.h"
#include "formats/fontformat.h"
#include "formats/gem/gemreader.h"

namespace glyph {

namespace {

constexpr uint32_t kHeaderSize = 88;
constexpr uint32_t kOffsetTableAt = kHeaderSize;
constexpr uint32_t kFaceNameSize = 32;   // NUL-terminated
constexpr uint16_t kSystemFaceId = 1;    // the face number of the system font
constexpr uint16_t kHalfToneMask = 0x5555;
// Flag bits; bit 0 marks the ROM's own system font and bit 1 a horizontal
// offset table, neither of which a loaded font has here.
// The header and the offset table are stored in Intel byte order, as GDOS
// font files have been since GEM came from the PC; GDOS swaps them on load.
// The form is written as a plain byte stream, leftmost pixel first, which is
// already the Atari's order: this flag tells GDOS not to swap it.
constexpr uint16_t kFlagFormNeedsNoSwap = 0x0004;
constexpr uint16_t kFlagMonospaced = 0x0008;
// The character offset table counts pixels across the form in 16 bits.
constexpr uint32_t kMaxFormPixels = 0xFFFF;

// The form: `height` lines of all glyphs side by side with no gaps, each line
// padded to whole 16-bit words; the leftmost pixel is the high bit.
std::vector<uint8_t> fontForm(const BitmapFont& font, uint32_t formWidth) {
    const Layout form = scanLineLayout(font.layout.width, font.layout.height, font.layout.glyphCount, int32_t(formWidth));
    std::vector<uint8_t> bytes(size_t(form.byteLength()));
    for (int32_t code = 0; code < form.glyphCount; ++code)
        for (int32_t row = 0; row < form.height; ++row)
            for (int32_t x = 0; x < form.width; ++x) {
                if (!font.glyphs[size_t(code)][size_t(row)][size_t(x)]) continue;
                const int64_t bit = form.rowBit(code, row) + x;
                bytes[size_t(bit / 8)] |= static_cast<uint8_t>(0x80 >> (bit % 8));
            }
    return bytes;
}

// The family in the Atari character set, "?" for a character it lacks,
// cut to the field and ended by NUL.
std::string faceNameOf(const std::string& family) {
    const CharacterTable& atari = characterTableOf(CharacterSet::AtariSt);
    std::string face;
    for (const char32_t character : decodeUtf8(family)) {
        const auto code = std::find(atari.begin() + ' ', atari.end(), character);  // no control codes in a name
        face += code == atari.end() ? '?' : char(code - atari.begin());
    }
    face.resize(kFaceNameSize, '\0');
    face.back() = '\0';
    return face;
}

}  // namespace

void writeGemFont(const BitmapFont& font, const ByteSink& sink) {
    requireGlyphs(font);
    const uint32_t width = static_cast<uint32_t>(font.layout.width);
    const uint32_t characters = static_cast<uint32_t>(font.glyphs.size());
    if (characters * width > kMaxFormPixels)
        throw GlyphError("A GEM font holds at most " + std::to_string(kMaxFormPixels) + " pixels of glyphs side by side, not " +
                         std::to_string(characters) + " glyphs " + std::to_string(width) + " pixels wide");
    const uint32_t formWidth = (characters * width + 15) / 16 * 2;
    const uint32_t dataAt = kOffsetTableAt + 2 * (characters + 1);
    const FontMetrics& metrics = font.metrics;
    const bool large = font.layout.height > 16;

    ByteWriter file;
    file.u16le(kSystemFaceId);                    // font id
    file.u16le(metrics.pointSize);                // point size
    file.append(faceNameOf(font.family));         // face name
    file.u16le(uint32_t(font.layout.firstCode));   // first character (ADE)
    file.u16le(uint32_t(font.layout.firstCode) + characters - 1);  // last character
    file.u16le(metrics.top);                      // lines above the baseline row: top,
    file.u16le(metrics.ascent);                   //   capital height,
    file.u16le(metrics.half);                     //   x-height;
    file.u16le(metrics.descent);                  // below it: descender depth,
    file.u16le(metrics.bottom);                   //   cell bottom
    file.u16le(width);                            // widest character
    file.u16le(width);                            // widest cell
    file.u16le((metrics.bottom + 1) / 2);         // left offset: how far skewing moves the bottom left
    file.u16le(metrics.top / 2);                  // right offset: and the top right
    file.u16le(large ? 2 : 1);                    // thickening for bold, in pixels
    file.u16le(large ? 2 : 1);                    // underline height
    file.u16le(kHalfToneMask);                    // lightening mask
    file.u16le(kHalfToneMask);                    // skewing mask: one pixel every other line
    file.u16le(kFlagFormNeedsNoSwap | kFlagMonospaced);  // flags
    file.u32le(0);                                // horizontal offset table: none
    file.u32le(kOffsetTableAt);                // character offset table, from the file's start
    file.u32le(dataAt);                           // font form, from the file's start
    file.u16le(formWidth);                        // form width in bytes
    file.u16le(static_cast<uint32_t>(font.layout.height));  // form height in lines
    file.u32le(0);                                // next font: GDOS links loaded fonts here

    // Where each character starts in the form, in pixels, and where the last ends.
    for (uint32_t code = 0; code <= characters; ++code) file.u16le(code * width);
    file.append(fontForm(font, formWidth));
    if (font.layout.characters != CharacterSet::AtariSt) file.append(std::string(kGemCodePage437Tag));
    sink(file.bytes().data(), file.size());
}

extern const FontFormat kGemFormat{"gem", ".fnt", "Atari GDOS/GEM font, monospaced, for GEM programs on the Atari",
                                   writeGemFont, looksLikeGem,
                                   [](std::span<const uint8_t> bytes, const Layout&) { return readGemFile(bytes); }};

}  // namespace glyph
