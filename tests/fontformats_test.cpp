// Every registered font format against a reader of its own, written from
// the format's description (or, for the sfnt fonts, FreeType): for a table
// of layouts, random glyphs (and a blank and a solid one) written and read
// back give the same cell, count, glyph bits and characters. The characters are checked against tables
// built here from independent sources: the Unicode Consortium's ATARIST.TXT
// shipped with the program, and the C library's CP437 converter.

#include <gtest/gtest.h>
#include <iconv.h>

#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include "base/errors.h"
#include "charsets/charactermap.h"
#include "font/kindname.h"
#include "formats/fontfile.h"
#include "formats/fontformat.h"
#include "testsupport/consortiumtable.h"
#include "testsupport/fontreaders.h"
#include "testsupport/freetypefont.h"

namespace glyph {
namespace {

using testsupport::Bytes;

// ------------------------------------------------------------ characters

// One byte of code page 437 through iconv, or kNoUnicode.
char32_t iconvCp437(uint8_t byte) {
    const iconv_t converter = iconv_open("UTF-32LE", "CP437");
    if (converter == iconv_t(-1)) return kNoUnicode;
    char in[1] = {char(byte)};
    unsigned char out[4] = {};
    char* from = in;
    char* to = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = 4;
    const size_t done = iconv(converter, &from, &inLeft, &to, &outLeft);
    iconv_close(converter);
    if (done == size_t(-1) || outLeft != 0) return kNoUnicode;
    return char32_t(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

// The code points of a UTF-8 string.
std::vector<char32_t> codePoints(std::string_view text) {
    std::vector<char32_t> points;
    for (size_t i = 0; i < text.size();) {
        const uint8_t lead = uint8_t(text[i]);
        const int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        char32_t value = more == 0 ? lead : lead & (0x3F >> more);
        for (int k = 1; k <= more; ++k) value = value << 6 | (uint8_t(text[i + size_t(k)]) & 0x3F);
        points.push_back(value);
        i += size_t(more) + 1;
    }
    return points;
}

// Code page 437 as the PC draws it: the pictures of 0x01-0x1F and 0x7F,
// ASCII and the C library's table above 0x7F; 0x00 a blank without a
// character.
CharacterTable cp437AsPcsDrawIt() {
    CharacterTable table;
    table.fill(kNoUnicode);
    const std::vector<char32_t> pictures = codePoints("☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
    for (size_t code = 1; code < 0x20; ++code) table[code] = pictures.at(code - 1);
    for (size_t code = 0x20; code < 0x7F; ++code) table[code] = char32_t(code);
    table[0x7F] = codePoints("⌂").at(0);
    for (size_t code = 0x80; code < 0x100; ++code) table[code] = iconvCp437(uint8_t(code));
    return table;
}

const CharacterTable& referenceTable(CharacterSet set) {
    static const CharacterTable atari =
        testsupport::atariStAsDrawn(std::string(GLYPHOSCOPE_SOURCE_DIR) + "/charsets/data/ATARIST.TXT");
    static const CharacterTable pc = cp437AsPcsDrawIt();
    return set == CharacterSet::CodePage437 ? pc : atari;
}

TEST(CharacterSets, MatchTheReferenceTables) {
    ASSERT_NE(iconvCp437(0x80), kNoUnicode) << "the C library cannot convert CP437";
    ASSERT_EQ(codePoints("☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼").size(), 31u);
    for (const CharacterSet set : {CharacterSet::AtariSt, CharacterSet::CodePage437}) {
        const CharacterTable& reference = referenceTable(set);
        for (int32_t code = 0; code < 256; ++code)
            EXPECT_EQ(unicodeOf(set, code), reference[size_t(code)]) << "set " << int(set) << " code " << code;
        for (const int32_t code : {256, 1000, 65535, -1}) EXPECT_EQ(unicodeOf(set, code), kNoUnicode) << code;
        // Each character once: no glyph gives its character up in a whole set.
        std::set<char32_t> characters(reference.begin(), reference.end());
        characters.erase(kNoUnicode);
        EXPECT_EQ(characters.size(), size_t(std::count_if(reference.begin(), reference.end(),
                                                          [](char32_t c) { return c != kNoUnicode; })));
    }
    EXPECT_EQ(unicodeOf(CharacterSet::CodePage437, 0x00), kNoUnicode);
    EXPECT_EQ(unicodeOf(CharacterSet::CodePage437, 0xE1), U'\u00DF');  // sharp s, drawn like beta
    EXPECT_EQ(unicodeOf(CharacterSet::AtariSt, 0xE1), U'\u03B2');
}

// Glyph g of `layout` stands for character firstCode + g of its set, each
// character by its lowest glyph.
std::vector<char32_t> expectedUnicode(const Layout& layout) {
    std::vector<char32_t> unicode;
    std::set<char32_t> taken;
    for (int32_t glyph = 0; glyph < layout.glyphCount; ++glyph) {
        const int32_t code = layout.firstCode + glyph;
        const char32_t character = code < 256 ? referenceTable(layout.characters)[size_t(code)] : kNoUnicode;
        unicode.push_back(character != kNoUnicode && taken.insert(character).second ? character : kNoUnicode);
    }
    return unicode;
}

// ------------------------------------------------------------ readers

// What a reader finds in a file: the cell, the glyphs and what the format
// says each glyph stands for.
struct ReadBack {
    int width = 0, height = 0;
    TFontSymbols glyphs;
    std::optional<std::vector<char32_t>> unicode;  // per glyph, kNoUnicode for none; if the format has Unicode
    std::optional<std::vector<int32_t>> codes;     // per glyph, -1 for unknown; if the format has codes
};

ReadBack psfBack(const Bytes& file) {
    const testsupport::PsfFont psf = testsupport::readPsf(file);
    ReadBack back{int(psf.width), int(psf.height), {}, std::vector<char32_t>{}, std::nullopt};
    for (uint32_t c = 0; c < psf.length; ++c) {
        TCharMatrix& matrix = back.glyphs.emplace_back(psf.height, std::vector<uint8_t>(psf.width));
        for (uint32_t row = 0; row < psf.height; ++row)
            for (uint32_t x = 0; x < psf.width; ++x) matrix[row][x] = uint8_t(psf.pixel(int(c), int(row), int(x)));
        const std::vector<char32_t>& characters = psf.unicode.at(c);
        if (characters.size() > 1) throw std::runtime_error("glyph " + std::to_string(c) + " has several characters");
        back.unicode->push_back(characters.empty() ? kNoUnicode : characters[0]);
    }
    return back;
}

// Each glyph's bitmap is BBX w h x y, placed in the font's bounding box
// by its offsets from the origin on the baseline.
ReadBack bdfBack(const Bytes& file) {
    const testsupport::BdfFont bdf = testsupport::readBdf(std::string(file.begin(), file.end()));
    const std::vector<long> box = testsupport::numbersOf(bdf.header.at("FONTBOUNDINGBOX"));
    ReadBack back{int(box.at(0)), int(box.at(1)), {}, std::vector<char32_t>{}, std::vector<int32_t>{}};
    if (bdf.declaredChars != long(bdf.glyphs.size())) throw std::runtime_error("CHARS does not count the glyphs");
    std::set<std::string> names;
    for (const testsupport::BdfGlyph& glyph : bdf.glyphs) {
        if (!names.insert(glyph.name).second) throw std::runtime_error("two glyphs named " + glyph.name);
        TCharMatrix& matrix = back.glyphs.emplace_back(size_t(back.height), std::vector<uint8_t>(size_t(back.width)));
        const long w = glyph.bbx.at(0), h = glyph.bbx.at(1);
        const long left = glyph.bbx.at(2) - box.at(2), top = (box.at(3) + box.at(1)) - (glyph.bbx.at(3) + h);
        for (long row = 0; row < h; ++row)
            for (long x = 0; x < w; ++x) matrix.at(size_t(top + row)).at(size_t(left + x)) = uint8_t(glyph.pixel(int(row), int(x)));
        // An unencoded glyph's character is its name's, by the glyph-naming
        // rules: "u1FBF0", "uni00C4".
        const long encoding = glyph.encoding.at(0);
        char32_t named = kNoUnicode;
        static const std::regex kNamed("u([0-9A-F]{5,6})|uni([0-9A-F]{4})");
        if (std::smatch m; encoding < 0 && std::regex_match(glyph.name, m, kNamed))
            named = char32_t(std::stoul(m[1].matched ? m[1].str() : m[2].str(), nullptr, 16));
        back.unicode->push_back(encoding >= 0 ? char32_t(encoding) : named);
        back.codes->push_back(encoding < 0 && glyph.encoding.size() > 1 ? int32_t(glyph.encoding[1]) : -1);
    }
    return back;
}

// A monospaced form: each character as wide as its offset table says.
ReadBack gemBack(const Bytes& file) {
    const testsupport::GemFont gem = testsupport::readGem(file);
    const int count = gem.lastAde - gem.firstAde + 1;
    ReadBack back{gem.offsets.at(1) - gem.offsets.at(0), gem.formHeight, {}, std::nullopt, std::vector<int32_t>{}};
    for (int c = 0; c < count; ++c) {
        if (gem.offsets.at(size_t(c) + 1) - gem.offsets.at(size_t(c)) != back.width)
            throw std::runtime_error("character " + std::to_string(c) + " of another width");
        TCharMatrix& matrix = back.glyphs.emplace_back(size_t(back.height), std::vector<uint8_t>(size_t(back.width)));
        for (int row = 0; row < back.height; ++row)
            for (int x = 0; x < back.width; ++x) matrix[size_t(row)][size_t(x)] = uint8_t(gem.pixel(c, row, x));
        back.codes->push_back(gem.firstAde + c);
    }
    return back;
}

// An sfnt font as FreeType draws it at the pixel size its head table
// recommends (for a bitmap font, its strike), as a desktop program would:
// glyph id g + 1 is glyph g (id 0 is .notdef), the cell the advance by
// the ascender and descender, the characters those of the character map.
// Grey pixels and ink outside the cell are refused.
ReadBack sfntBack(const Bytes& file) {
    const testsupport::FreeTypeFont font = testsupport::drawWithFreeType(file, testsupport::FreeTypeMode::Hinted);
    if (font.greyPixels != 0) throw std::runtime_error(std::to_string(font.greyPixels) + " grey pixels");
    if (font.inkOutsideCell != 0) throw std::runtime_error(std::to_string(font.inkOutsideCell) + " pixels outside the cell");
    ReadBack back{font.width, font.height, {}, std::vector<char32_t>(size_t(font.numGlyphs - 1), kNoUnicode), std::nullopt};
    back.glyphs.assign(font.glyphs.begin() + 1, font.glyphs.end());
    for (const auto& [character, id] : font.cmap) {
        if (id == 0 || id >= uint32_t(font.numGlyphs)) throw std::runtime_error("a character maps to .notdef or past the glyphs");
        char32_t& mapped = (*back.unicode)[id - 1];
        if (mapped != kNoUnicode) throw std::runtime_error("glyph " + std::to_string(id) + " has several characters");
        mapped = character;
    }
    return back;
}

// The specimen page's font: the WOFF2 file of its data URL, as a browser
// decodes it, read as above.
ReadBack htmlBack(const Bytes& file) {
    const std::string page(file.begin(), file.end()), start = "data:font/woff2;base64,";
    const size_t from = page.find(start), to = page.find('"', from);
    if (from == std::string::npos || to == std::string::npos) throw std::runtime_error("no WOFF2 data URL");
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    Bytes woff2;
    uint32_t bits = 0;
    int held = 0;
    for (size_t i = from + start.size(); i < to && page[i] != '='; ++i) {
        const size_t value = digits.find(page[i]);
        if (value == std::string::npos) throw std::runtime_error("not base64");
        bits = bits << 6 | uint32_t(value), held += 6;
        if (held >= 8) woff2.push_back(uint8_t(bits >> (held -= 8)));
    }
    return sfntBack(woff2);
}

// The reader of each registered format, by the name --format takes.
const std::map<std::string, std::function<ReadBack(const Bytes&)>, std::less<>> kReaders = {
    {"psf", psfBack},
    {"bdf", bdfBack},
    {"gem", gemBack},
    {"ttf", sfntBack},
    {"otb", sfntBack},
    {"woff2", sfntBack},
    {"html", htmlBack},
};

TEST(FontFormats, EachHasAReader) {
    ASSERT_FALSE(fontFormats().empty());
    for (const FontFormat* format : fontFormats())
        EXPECT_TRUE(kReaders.contains(format->name))
            << "the font format \"" << format->name << "\" has no reader in kReaders of " << __FILE__
            << ": add one written from the format's description";
}

// ------------------------------------------------------------ round trip

// Random cells from `seed`; glyph 1 (or the only one) blank, the last solid.
TFontSymbols randomGlyphs(const Layout& layout, uint32_t seed) {
    TFontSymbols glyphs(size_t(layout.glyphCount), TCharMatrix(size_t(layout.height), std::vector<uint8_t>(size_t(layout.width))));
    for (TCharMatrix& matrix : glyphs)
        for (std::vector<uint8_t>& cells : matrix)
            for (uint8_t& cell : cells) {
                seed = seed * 1664525u + 1013904223u;
                cell = uint8_t(seed >> 31);
            }
    for (std::vector<uint8_t>& cells : glyphs[glyphs.size() > 1 ? 1 : 0]) std::fill(cells.begin(), cells.end(), 0);
    for (std::vector<uint8_t>& cells : glyphs.back()) std::fill(cells.begin(), cells.end(), 1);
    return glyphs;
}

// The layout a kind's name gives.
Layout layoutNamed(const char* name) {
    const ParsedKind parsed = parseKindName(name);
    if (!parsed.layout) throw std::invalid_argument(parsed.problem);
    return *parsed.layout;
}

// A font of random glyphs of `layout`, seeded by its cell and `salt`.
BitmapFont randomFont(const Layout& layout, uint32_t salt) {
    return bitmapFontOf(layout, randomGlyphs(layout, uint32_t(layout.width) * salt + uint32_t(layout.height)));
}

class RoundTrip : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Layouts, RoundTrip,
                         ::testing::Values("6x6", "8x8", "8x16", "16x32", "8x14-glyphs", "8x16-glyphs-128",
                                           "8x8-glyphs-96@32", "12x10-glyphs", "16x32-glyphs", "12x10-lines-lsb",
                                           "6x8-lines-128", "1x1-lines-1", "32x64-glyphs-300@200",
                                           "5x7-lines-200@65300"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST_P(RoundTrip, EveryFormatGivesBackTheGlyphsAndTheirCharacters) {
    const Layout layout = layoutNamed(GetParam());
    const BitmapFont font = randomFont(layout, 100);
    const std::vector<char32_t> unicode = expectedUnicode(layout);

    for (const FontFormat* format : fontFormats()) {
        SCOPED_TRACE(format->name);
        const auto reader = kReaders.find(format->name);
        if (reader == kReaders.end()) {
            ADD_FAILURE() << "no reader for the format \"" << format->name << "\"";
            continue;
        }
        Bytes file;
        format->write(font, [&file](const uint8_t* data, size_t size) { file.insert(file.end(), data, data + size); });
        ReadBack back;
        try {
            back = reader->second(file);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the reader refuses the file: " << error.what();
            continue;
        }
        EXPECT_EQ(back.width, layout.width);
        EXPECT_EQ(back.height, layout.height);
        ASSERT_EQ(back.glyphs.size(), size_t(layout.glyphCount));
        int differing = 0;
        for (size_t g = 0; g < back.glyphs.size(); ++g) differing += back.glyphs[g] != font.glyphs[g];
        EXPECT_EQ(differing, 0) << "glyphs differ";
        if (back.unicode) {
            EXPECT_EQ(*back.unicode, unicode);
        }
        for (int32_t g = 0; back.codes && g < layout.glyphCount; ++g) {
            const int32_t code = (*back.codes)[size_t(g)];
            if (code != -1) {
                EXPECT_EQ(code, layout.firstCode + g) << "glyph " << g;
            }
        }
    }
}

// Each format patch reads gives back, through its own reader, what its
// writer wrote: the cell, every glyph where the kind has it, and the
// characters or codes that place it there again.
TEST_P(RoundTrip, EveryReaderGivesBackWhatItsWriterWrote) {
    const Layout layout = layoutNamed(GetParam());
    const BitmapFont font = randomFont(layout, 7);
    const std::vector<char32_t> unicode = expectedUnicode(layout);
    int readers = 0;
    for (const FontFormat* format : fontFormats()) {
        if (!format->read) continue;
        ++readers;
        SCOPED_TRACE(format->name);
        Bytes file;
        format->write(font, [&file](const uint8_t* data, size_t size) { file.insert(file.end(), data, data + size); });
        ASSERT_TRUE(format->recognises(file));
        const FontFile back = format->read(file, layout);
        EXPECT_EQ(back.width, layout.width);
        EXPECT_EQ(back.height, layout.height);
        ASSERT_EQ(back.glyphs.size(), size_t(layout.glyphCount));
        for (int32_t g = 0; g < layout.glyphCount; ++g) {
            const FontFileGlyph& glyph = back.glyphs[size_t(g)];
            EXPECT_EQ(glyph.cells, font.glyphs[size_t(g)]) << "glyph " << g;
            EXPECT_EQ(glyph.left, 0);
            if (back.meaning == GlyphMeaning::Unicode) {
                const std::vector<char32_t> expected =
                    unicode[size_t(g)] == kNoUnicode ? std::vector<char32_t>{} : std::vector<char32_t>{unicode[size_t(g)]};
                EXPECT_EQ(glyph.characters, expected) << "glyph " << g;
            } else {
                EXPECT_EQ(back.codeSet, layout.characters);
                EXPECT_EQ(glyph.code, layout.firstCode + g);
            }
        }
    }
    EXPECT_GE(readers, 3) << "psf, bdf and gem have readers";
}

// The offset table of a GEM font counts pixels in 16 bits: wider forms are
// refused, not cut.
TEST(GemFormat, RefusesAFormWiderThanItsOffsetsCount) {
    const FontFormat* gem = fontFormatByName("gem");
    ASSERT_NE(gem, nullptr);
    const ParsedKind fits = parseKindName("16x16-glyphs-4095"), wide = parseKindName("16x16-glyphs-4096");
    const auto write = [gem](const Layout& layout) {
        gem->write(bitmapFontOf(layout, randomGlyphs(layout, 1)), [](const uint8_t*, size_t) {});
    };
    EXPECT_NO_THROW(write(*fits.layout));
    EXPECT_THROW(write(*wide.layout), GlyphError);
}

}  // namespace
}  // namespace glyph
