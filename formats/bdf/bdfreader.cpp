#include "formats/bdf/bdfreader.h"

#include <iconv.h>

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "charsets/charactermap.h"

namespace glyph {

namespace {

constexpr std::string_view kStart = "STARTFONT";
constexpr long kMaxOffset = 4096;  // of a box from the origin

class Lines {
public:
    explicit Lines(std::span<const uint8_t> bytes) : text_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}

    // The next line without its line break, or none at the end.
    std::optional<std::string_view> next() {
        if (at_ >= text_.size()) return std::nullopt;
        size_t end = text_.find('\n', at_);
        if (end == std::string_view::npos) end = text_.size();
        std::string_view line = text_.substr(at_, end - at_);
        at_ = end + 1;
        ++number_;
        if (line.ends_with('\r')) line.remove_suffix(1);
        return line;
    }
    [[noreturn]] void refuse(const std::string& problem) const {
        throw GlyphError(badFontFileText("BDF", "line " + std::to_string(number_) + ": " + problem));
    }

private:
    std::string_view text_;
    size_t at_ = 0;
    long number_ = 0;
};

std::string_view keywordOf(std::string_view line) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    line.remove_prefix(start);
    return line.substr(0, line.find_first_of(" \t"));
}

std::string_view restOf(std::string_view line) {
    const std::string_view keyword = keywordOf(line);
    line.remove_prefix(size_t(keyword.data() - line.data()) + keyword.size());
    const size_t start = line.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view{} : line.substr(start);
}

// Exactly `count` whole numbers (at least `least` of them given), each
// within -limit..limit.
std::vector<long> numbers(const Lines& lines, std::string_view text, size_t least, size_t count, long limit) {
    std::vector<long> values;
    while (true) {
        const size_t start = text.find_first_not_of(" \t");
        if (start == std::string_view::npos) break;
        text.remove_prefix(start);
        long value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || (end != text.data() + text.size() && *end != ' ' && *end != '\t'))
            lines.refuse("not a whole number: " + std::string(text.substr(0, 20)));
        if (value < -limit || value > limit) lines.refuse("a number out of range: " + std::to_string(value));
        values.push_back(value);
        text.remove_prefix(size_t(end - text.data()));
    }
    if (values.size() < least || values.size() > count) lines.refuse("expected " + std::to_string(count) + " numbers");
    return values;
}

// A property's value: a quoted string (a quote inside doubled) or a number.
std::string propertyValue(std::string_view text) {
    if (!text.starts_with('"')) return std::string(text);
    std::string value;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') ++i;
            else break;
        }
        value += text[i];
    }
    return value;
}

std::string upper(std::string text) {
    for (char& c : text) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
    return text;
}

// The Unicode character of each code 0..255 of a one-byte set, by the C
// library's converter; none when it does not know the set.
std::optional<CharacterTable> oneByteSet(const std::string& registry, const std::string& encoding) {
    std::string name = registry + "-" + encoding;
    if (registry == "ISO8859") name = "ISO-8859-" + encoding;
    else if (registry == "MICROSOFT" || registry == "IBM") name = encoding;
    const iconv_t converter = iconv_open("UTF-32LE", name.c_str());
    if (converter == iconv_t(-1)) return std::nullopt;
    CharacterTable table;
    for (size_t code = 0; code < table.size(); ++code) {
        char in[1] = {char(code)};
        uint8_t out[8] = {};
        char* from = in;
        char* to = reinterpret_cast<char*>(out);
        size_t inLeft = 1, outLeft = sizeof out;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        const size_t done = iconv(converter, &from, &inLeft, &to, &outLeft);
        table[code] = done == size_t(-1) || outLeft != 4 ? kNoUnicode : char32_t(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
    }
    iconv_close(converter);
    return table;
}

struct Box {
    long width = 0, height = 0, x = 0, y = 0;
};

Box boxOf(const Lines& lines, std::string_view text, long least) {
    const std::vector<long> v = numbers(lines, text, 4, 4, kMaxOffset);
    if (v[0] < least || v[1] < least || v[0] > kMaxFileCell || v[1] > kMaxFileCell)
        lines.refuse("a box of " + std::to_string(v[0]) + "x" + std::to_string(v[1]) + " pixels");
    return {v[0], v[1], v[2], v[3]};
}

std::vector<uint8_t> bitmapRow(const Lines& lines, std::string_view hex, long width) {
    hex = hex.substr(0, hex.find_last_not_of(" \t") + 1);
    const size_t needed = size_t(width + 7) / 8 * 2;
    if (hex.size() < needed || hex.size() % 2 != 0) lines.refuse("a bitmap row of " + std::to_string(hex.size()) + " hex digits for " + std::to_string(width) + " pixels");
    std::vector<uint8_t> bytes(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); ++i) {
        const char c = hex[i];
        const int nibble = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (nibble < 0) lines.refuse("not a hexadecimal bitmap row");
        bytes[i / 2] = uint8_t(bytes[i / 2] << 4 | nibble);
    }
    return unpackRow(bytes.data(), int32_t(width));
}

struct Header {
    std::optional<Box> box;
    std::string registry, encoding;  // upper case
    long chars = -1;
};

// The lines up to CHARS.
Header readHeader(Lines& lines) {
    Header header;
    std::string xlfd;
    for (;;) {
        const std::optional<std::string_view> line = lines.next();
        if (!line) lines.refuse("the file ends before CHARS");
        const std::string_view keyword = keywordOf(*line);
        if (keyword == "FONTBOUNDINGBOX") header.box = boxOf(lines, restOf(*line), 1);
        else if (keyword == "FONT") xlfd = upper(std::string(restOf(*line)));
        else if (keyword == "STARTPROPERTIES") {
            const long count = numbers(lines, restOf(*line), 1, 1, 1 << 20)[0];
            for (long seen = 0;; ++seen) {
                const std::optional<std::string_view> property = lines.next();
                if (!property) lines.refuse("the file ends inside the properties");
                const std::string_view name = keywordOf(*property);
                if (name == "ENDPROPERTIES") {
                    if (seen != count) lines.refuse("STARTPROPERTIES counts " + std::to_string(count) + ", not " + std::to_string(seen));
                    break;
                }
                if (name == "STARTCHAR" || name == "CHARS" || name == "ENDFONT") lines.refuse(std::string(name) + " inside the properties");
                if (name == "CHARSET_REGISTRY") header.registry = upper(propertyValue(restOf(*property)));
                if (name == "CHARSET_ENCODING") header.encoding = upper(propertyValue(restOf(*property)));
            }
        } else if (keyword == "CHARS") {
            if (!header.box) lines.refuse("CHARS before FONTBOUNDINGBOX");
            header.chars = numbers(lines, restOf(*line), 1, 1, kMaxFileGlyphRows)[0];
            if (header.chars < 1) lines.refuse("a font of no glyphs");
            break;
        } else if (keyword == "STARTCHAR" || keyword == "ENDFONT" || keyword == "BITMAP" || keyword == "ENDCHAR" ||
                   keyword == "ENDPROPERTIES" || keyword == "STARTFONT") {
            lines.refuse(std::string(keyword) + " before CHARS");
        }
    }
    // Without the properties, the last two fields of the XLFD name say it.
    const size_t last = xlfd.rfind('-');
    if (header.registry.empty() && last != std::string::npos && last > 0) {
        const size_t before = xlfd.rfind('-', last - 1);
        if (before != std::string::npos) {
            header.registry = xlfd.substr(before + 1, last - before - 1);
            header.encoding = xlfd.substr(last + 1);
        }
    }
    return header;
}

// The character a glyph's name gives by the glyph-naming rules, "uni00C4"
// or "u1FBF0": how a Unicode font names a character its ENCODING cannot
// hold.
std::optional<char32_t> characterNamed(std::string_view name) {
    const std::string_view digits = name.starts_with("uni") ? name.substr(3) : name.starts_with("u") ? name.substr(1) : "";
    const bool fits = name.starts_with("uni") ? digits.size() == 4 : digits.size() >= 4 && digits.size() <= 6;
    if (!fits || digits.find_first_not_of("0123456789ABCDEF") != std::string_view::npos) return std::nullopt;
    const unsigned long value = std::stoul(std::string(digits), nullptr, 16);
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return char32_t(value);
}

// What the glyphs' ENCODING numbers mean.
void settleMeaning(const Header& header, FontFile& font, std::optional<CharacterTable>& table) {
    if (header.registry == "ISO10646") {
        font.meaning = GlyphMeaning::Unicode;
        return;
    }
    if (!header.registry.empty() && (table = oneByteSet(header.registry, header.encoding))) font.meaning = GlyphMeaning::Unicode;
}

FontFileGlyph readGlyph(Lines& lines, const Box& fontBox, int64_t& rowsLeft) {
    FontFileGlyph glyph;
    std::optional<Box> box;
    std::optional<long> encoding;
    for (;;) {
        const std::optional<std::string_view> line = lines.next();
        if (!line) lines.refuse("the file ends inside a glyph");
        const std::string_view keyword = keywordOf(*line);
        if (keyword == "ENCODING") {
            const std::vector<long> v = numbers(lines, restOf(*line), 1, 2, 0x7FFFFFFF);
            // -1 marks a glyph of no code of the font's set (a second number
            // is a code in some other set nobody names): it has no place.
            if (v[0] >= 0) encoding = v[0];
        } else if (keyword == "BBX") {
            box = boxOf(lines, restOf(*line), 0);
        } else if (keyword == "BITMAP") {
            if (!box) lines.refuse("BITMAP before BBX");
            rowsLeft -= box->height;
            if (rowsLeft < 0) lines.refuse("more glyph rows than a font file holds");
            for (long row = 0; row < box->height; ++row) {
                const std::optional<std::string_view> hex = lines.next();
                if (!hex) lines.refuse("the file ends inside a bitmap");
                if (keywordOf(*hex) == "ENDCHAR") lines.refuse("ENDCHAR after " + std::to_string(row) + " of " + std::to_string(box->height) + " bitmap rows");
                glyph.cells.push_back(bitmapRow(lines, *hex, box->width));
            }
            const std::optional<std::string_view> end = lines.next();
            if (!end || keywordOf(*end) != "ENDCHAR") lines.refuse("more bitmap rows than BBX says, or no ENDCHAR");
            break;
        } else if (keyword == "STARTCHAR" || keyword == "ENDFONT" || keyword == "ENDCHAR" || keyword == "CHARS") {
            lines.refuse(std::string(keyword) + " inside a glyph before its BITMAP");
        }
    }
    if (encoding) glyph.code = int32_t(*encoding);
    glyph.left = int32_t(box->x - fontBox.x);
    glyph.top = int32_t((fontBox.y + fontBox.height) - (box->y + box->height));
    return glyph;
}

}  // namespace

bool looksLikeBdf(std::span<const uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), std::min(bytes.size(), size_t(64)));
    const size_t start = text.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && text.substr(start).starts_with(kStart);
}

FontFile readBdfFile(std::span<const uint8_t> bytes) {
    Lines lines(bytes);
    for (;;) {
        const std::optional<std::string_view> line = lines.next();
        if (!line) lines.refuse("no STARTFONT line");
        const std::string_view keyword = keywordOf(*line);
        if (keyword.empty()) continue;
        if (keyword != kStart) lines.refuse("the file does not start with STARTFONT");
        break;
    }
    const Header header = readHeader(lines);
    const Box& box = *header.box;
    FontFile font;
    font.format = "BDF";
    font.width = int32_t(box.width), font.height = int32_t(box.height);
    const long baseline = box.height + box.y - 1;
    if (baseline >= 0 && baseline < box.height) font.baselineRow = int32_t(baseline);
    std::optional<CharacterTable> table;
    settleMeaning(header, font, table);

    int64_t rowsLeft = kMaxFileGlyphRows;
    for (;;) {
        const std::optional<std::string_view> line = lines.next();
        if (!line) lines.refuse("the file ends before ENDFONT");
        const std::string_view keyword = keywordOf(*line);
        if (keyword.empty() || keyword == "COMMENT") continue;
        if (keyword == "ENDFONT") break;
        if (keyword != "STARTCHAR") lines.refuse(std::string(keyword) + " where a glyph or ENDFONT belongs");
        if (long(font.glyphs.size()) == header.chars) lines.refuse("more glyphs than CHARS counts");
        const std::string name(restOf(*line));
        FontFileGlyph glyph = readGlyph(lines, box, rowsLeft);
        if (font.meaning == GlyphMeaning::Unicode && glyph.code && *glyph.code >= 0) {
            const int32_t code = *glyph.code;
            const char32_t character = !table ? char32_t(code) : code < 256 ? (*table)[size_t(code)] : kNoUnicode;
            if (character != kNoUnicode && character <= 0x10FFFF) glyph.characters.push_back(character);
        } else if (font.meaning == GlyphMeaning::Unicode && !table && !glyph.code) {
            if (const std::optional<char32_t> named = characterNamed(name)) glyph.characters.push_back(*named);
        }
        font.glyphs.push_back(std::move(glyph));
    }
    if (long(font.glyphs.size()) != header.chars)
        lines.refuse("CHARS counts " + std::to_string(header.chars) + " glyphs, the font has " + std::to_string(font.glyphs.size()));
    return font;
}

}  // namespace glyph
