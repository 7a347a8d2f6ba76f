#include "formats/sfnt/sfntnames.h"

#include <iconv.h>

#include <memory>
#include <optional>
#include <string_view>

#include "base/utf8.h"
#include "formats/bytewriter.h"

namespace glyph {

namespace {

enum NameId : uint16_t {
    kFamily = 1,
    kSubfamily = 2,
    kUniqueName = 3,
    kFullName = 4,
    kVersion = 5,
    kPostScriptName = 6,
    kDescription = 10,
};

std::optional<std::string> utf16be(std::u32string_view text) {
    std::string bytes;
    const auto unit = [&bytes](uint32_t value) { bytes += char(value >> 8), bytes += char(value & 0xFF); };
    for (const char32_t character : text) {
        if (character < 0x10000) {
            unit(character);
        } else {
            unit(0xD800 + ((character - 0x10000) >> 10));
            unit(0xDC00 + ((character - 0x10000) & 0x3FF));
        }
    }
    return bytes;
}

// Mac Roman through the C library's converter; nothing for a text with a
// character Mac Roman lacks, which the Unicode and Windows names carry
// alone rather than a Macintosh name that reads differently (fontconfig
// would list it as a second family).
std::optional<std::string> macRoman(std::u32string_view text) {
    const std::unique_ptr<void, int (*)(iconv_t)> converter(iconv_open("MACINTOSH", "UTF-8"), iconv_close);
    if (converter.get() == iconv_t(-1)) return std::nullopt;
    std::string in = utf8(text);
    std::string out(in.size(), '\0');  // one byte a character, never more than UTF-8 takes
    char* from = in.data();
    char* to = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    if (iconv(converter.get(), &from, &inLeft, &to, &outLeft) == size_t(-1)) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

struct Platform {
    uint16_t id, encoding, language;
    std::optional<std::string> (*encode)(std::u32string_view);
};
// In the order the table sorts its records: Unicode (BMP and beyond),
// Macintosh (Roman, English), Windows (Unicode, US English).
constexpr Platform kPlatforms[] = {{0, 3, 0, utf16be}, {1, 0, 0, macRoman}, {3, 1, 0x0409, utf16be}};

}  // namespace

std::string postScriptNameOf(std::string_view family) {
    constexpr std::string_view kStyle = "-Regular", kReserved = "[](){}<>/%";
    constexpr size_t kLongest = 63;
    std::string name;
    for (const char c : family)
        if (c > ' ' && c < 0x7F && kReserved.find(c) == std::string_view::npos) name += c;
    if (name.empty()) name = "Glyphoscope";
    return name.substr(0, kLongest - kStyle.size()) + std::string(kStyle);
}

std::vector<uint8_t> nameTable(const BitmapFont& font) {
    const std::string postScriptName = postScriptNameOf(font.family);
    const std::pair<NameId, std::string> names[] = {
        {kFamily, font.family},
        {kSubfamily, "Regular"},
        {kUniqueName, "Glyphoscope " GLYPHOSCOPE_VERSION ": " + postScriptName},
        {kFullName, font.family},
        {kVersion, "Version 1.000"},
        {kPostScriptName, postScriptName},
        {kDescription, font.origin},
    };
    constexpr uint16_t kRecordSize = 12, kHeaderSize = 6;
    ByteWriter records, strings;
    uint32_t count = 0;
    for (const Platform& platform : kPlatforms)
        for (const auto& [id, text] : names) {
            const std::optional<std::string> encoded = platform.encode(decodeUtf8(text));
            if (!encoded) continue;
            records.u16be(platform.id), records.u16be(platform.encoding), records.u16be(platform.language);
            records.u16be(id);
            records.u16be(uint32_t(encoded->size()));
            records.u16be(uint32_t(strings.size()));
            strings.append(*encoded);
            ++count;
        }
    ByteWriter table;
    table.u16be(0);  // format
    table.u16be(count);
    table.u16be(kHeaderSize + count * kRecordSize);  // where the strings start
    table.append(records.bytes());
    table.append(strings.bytes());
    return table.bytes();
}

std::vector<uint8_t> postTable(const SfntGlyphs& glyphs) {
    // Glyph name numbers below 258 are the standard Macintosh names; .notdef is 0.
    constexpr uint32_t kFirstOwnName = 258;
    ByteWriter table;
    table.u32be(0x00020000);  // version 2
    table.u32be(0);           // italic angle
    table.u16be(0);           // underline: its top at the baseline,
    table.u16be(uint32_t(glyphs.grid.units(1)));  // one pixel thick
    table.u32be(1);           // isFixedPitch
    for (int memory = 0; memory < 4; ++memory) table.u32be(0);
    table.u16be(uint32_t(glyphs.count()));
    table.u16be(0);
    for (size_t id = 1; id < glyphs.count(); ++id) table.u16be(uint32_t(kFirstOwnName + id - 1));
    for (size_t id = 1; id < glyphs.count(); ++id) {
        table.u8(uint32_t(glyphs.names[id].size()));
        table.append(std::string_view(glyphs.names[id]));
    }
    return table.bytes();
}

}  // namespace glyph
