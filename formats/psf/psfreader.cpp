#include "formats/psf/psfreader.h"

#include <string>

#include "base/errors.h"

namespace glyph {

namespace {

constexpr uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr uint8_t kPsf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint8_t kPsf1Has512 = 0x01, kPsf1HasTable = 0x02, kPsf1HasSequences = 0x04;
constexpr uint16_t kPsf1Separator = 0xFFFF, kPsf1StartSequence = 0xFFFE;
constexpr uint8_t kPsf2Separator = 0xFF, kPsf2StartSequence = 0xFE;
constexpr uint32_t kPsf2HasTable = 0x01;

[[noreturn]] void refuse(const char* format, const std::string& problem) {
    throw GlyphError(badFontFileText(format, problem));
}

bool startsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

uint32_t le32(std::span<const uint8_t> b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The glyphs' cells, `count` of `charSize` bytes from `at`.
void readGlyphs(const char* format, std::span<const uint8_t> bytes, size_t at, FontFile& font, uint32_t count,
                uint32_t charSize) {
    requireReadableSize(format, count, font.width, font.height);
    const size_t rowBytes = size_t(font.width + 7) / 8;
    if (charSize != rowBytes * size_t(font.height))
        refuse(format, "glyphs of " + std::to_string(charSize) + " bytes for a cell of " + std::to_string(font.width) +
                           "x" + std::to_string(font.height));
    if (at > bytes.size() || uint64_t(count) * charSize > bytes.size() - at)
        refuse(format, "the file ends inside its " + std::to_string(count) + " glyphs");
    font.glyphs.resize(count);
    for (uint32_t g = 0; g < count; ++g) {
        FontFileGlyph& glyph = font.glyphs[g];
        glyph.code = int32_t(g);
        for (int32_t row = 0; row < font.height; ++row)
            glyph.cells.push_back(unpackRow(&bytes[at + g * size_t(charSize) + size_t(row) * rowBytes], font.width));
    }
}

// One UTF-8 sequence at `at`, which moves past it; a Unicode scalar value.
char32_t utf8At(std::span<const uint8_t> b, size_t& at) {
    const uint8_t lead = b[at++];
    const int more = lead < 0x80 ? 0 : lead >= 0xC2 && lead < 0xE0 ? 1 : lead >= 0xE0 && lead < 0xF0 ? 2 : lead >= 0xF0 && lead < 0xF5 ? 3 : -1;
    if (more < 0) refuse("PSF2", "a byte of no UTF-8 character in the Unicode table");
    char32_t value = more == 0 ? lead : lead & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        if (at >= b.size() || (b[at] & 0xC0) != 0x80) refuse("PSF2", "a UTF-8 character cut short in the Unicode table");
        value = value << 6 | (b[at++] & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[more] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        refuse("PSF2", "an overlong or invalid UTF-8 character in the Unicode table");
    return value;
}

FontFile readPsf1(std::span<const uint8_t> bytes) {
    if (bytes.size() < 4) refuse("PSF1", "the header is cut short");
    FontFile font;
    font.format = "PSF1";
    const uint8_t mode = bytes[2];
    font.width = 8;
    font.height = bytes[3];
    const uint32_t count = mode & kPsf1Has512 ? 512 : 256;
    readGlyphs("PSF1", bytes, 4, font, count, bytes[3]);
    size_t at = 4 + size_t(count) * bytes[3];
    if (!(mode & (kPsf1HasTable | kPsf1HasSequences))) return font;
    font.meaning = GlyphMeaning::Unicode;
    for (FontFileGlyph& glyph : font.glyphs) {
        bool inSequence = false;
        for (;;) {
            if (at + 2 > bytes.size()) refuse("PSF1", "the Unicode table ends before its last glyph");
            const uint16_t value = uint16_t(bytes[at] | bytes[at + 1] << 8);
            at += 2;
            if (value == kPsf1Separator) break;
            if (value == kPsf1StartSequence) inSequence = true;
            else if (!inSequence && !(value >= 0xD800 && value <= 0xDFFF)) glyph.characters.push_back(value);
        }
    }
    return font;
}

FontFile readPsf2(std::span<const uint8_t> bytes) {
    constexpr size_t kHeaderBytes = 32;
    if (bytes.size() < kHeaderBytes) refuse("PSF2", "the header is cut short");
    FontFile font;
    font.format = "PSF2";
    const uint32_t headerSize = le32(bytes, 8), flags = le32(bytes, 12), count = le32(bytes, 16),
                   charSize = le32(bytes, 20), height = le32(bytes, 24), width = le32(bytes, 28);
    if (headerSize < kHeaderBytes || headerSize > bytes.size())
        refuse("PSF2", "a header of " + std::to_string(headerSize) + " bytes in a file of " + std::to_string(bytes.size()));
    requireReadableSize("PSF2", count, width, height);
    font.width = int32_t(width), font.height = int32_t(height);
    readGlyphs("PSF2", bytes, headerSize, font, count, charSize);
    size_t at = headerSize + size_t(count) * charSize;
    if (!(flags & kPsf2HasTable)) return font;
    font.meaning = GlyphMeaning::Unicode;
    for (FontFileGlyph& glyph : font.glyphs) {
        bool inSequence = false;
        for (;;) {
            if (at >= bytes.size()) refuse("PSF2", "the Unicode table ends before its last glyph");
            if (bytes[at] == kPsf2Separator) break;
            if (bytes[at] == kPsf2StartSequence) {
                inSequence = true;
                ++at;
                continue;
            }
            const char32_t character = utf8At(bytes, at);
            if (!inSequence) glyph.characters.push_back(character);
        }
        ++at;
    }
    return font;
}

}  // namespace

bool looksLikePsf(std::span<const uint8_t> bytes) { return startsWith(bytes, kPsf1Magic) || startsWith(bytes, kPsf2Magic); }

FontFile readPsfFile(std::span<const uint8_t> bytes) {
    if (startsWith(bytes, kPsf2Magic)) return readPsf2(bytes);
    if (startsWith(bytes, kPsf1Magic)) return readPsf1(bytes);
    refuse("PSF", "no PSF1 or PSF2 magic number at its start");
}

}  // namespace glyph
