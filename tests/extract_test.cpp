// The font writers: every format read back, by the readers here written from
// the formats' descriptions and by the outside tools Debian has for them,
// and compared with the sheet's glyph matrices.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "base/utf8.h"
#include "charsets/charsetinfo.h"
#include "formats/bdf/bdfwriter.h"
#include "formats/gem/gemwriter.h"
#include "formats/psf/psfwriter.h"
#include "render/fontsheet.h"
#include "testsupport/consortiumtable.h"
#include "testsupport/fontreaders.h"
#include "testsupport/processrun.h"
#include "testsupport/testfiles.h"

namespace glyph {
namespace {

using testsupport::Bytes;
using testsupport::TempDir;

// The glyph matrices of a pseudo-random font of `kind`, as the sheet reads them.
TFontSymbols drawnGlyphs(const FontKind& kind, uint32_t seed = 3) {
    // The same seed gives the same font, so the matrices can serve as the expected pixels for the
    // file written from them.
    return testsupport::glyphsOf(kind, testsupport::makeFont(kind, seed));
}

// Runs a writer against a sink that appends to memory. Writers may deliver a file in many pieces;
// the result is their concatenation.
Bytes collect(const std::function<void(const ByteSink&)>& write) {
    Bytes bytes;
    write([&bytes](const uint8_t* data, size_t size) { bytes.insert(bytes.end(), data, data + size); });
    return bytes;
}

const CharacterTable& atariSt() { return characterTableOf(CharacterSet::AtariSt); }

// The Atari ST table, one entry per glyph of a TOS kind.
UnicodeMap atariGlyphs() { return UnicodeMap(atariSt().begin(), atariSt().end()); }

// Most tests use the plain Atari map; the tests of repeats and gaps pass a faulty one.
Bytes psfOf(const FontKind& kind, const TFontSymbols& symbols, const UnicodeMap& unicode = atariGlyphs()) {
    return collect([&](const ByteSink& sink) { writePsf(bitmapFontOf(kind.layout, symbols), unicode, sink); });
}

// BDF is a text format, so the bytes are returned as a string for the reader.
std::string bdfOf(const FontKind& kind, const TFontSymbols& symbols, const UnicodeMap& unicode = atariGlyphs()) {
    const Bytes bytes = collect([&](const ByteSink& sink) { writeBdf(bitmapFontOf(kind.layout, symbols), unicode, sink); });
    return std::string(bytes.begin(), bytes.end());
}

// Takes no Unicode map, because a GEM font is indexed by the character codes 0 to 255 themselves.
Bytes gemOf(const FontKind& kind, const TFontSymbols& symbols) {
    return collect([&](const ByteSink& sink) { writeGemFont(bitmapFontOf(kind.layout, symbols), sink); });
}

// The Unicode Consortium's table as shipped in the repository, with the
// Atari's pictures for the codes it leaves as controls.
CharacterTable atariStAsDrawn() {
    return testsupport::atariStAsDrawn(std::string(GLYPHOSCOPE_SOURCE_DIR) + "/charsets/data/ATARIST.TXT");
}

// What a PSF's table holds for glyph c of the Atari set: its character, if it has one.
std::vector<char32_t> psfCharactersOf(size_t c) {
    const char32_t character = atariSt()[c];
    return character == kNoUnicode ? std::vector<char32_t>{} : std::vector<char32_t>{character};
}

// A BDF's ENCODING for glyph c of the Atari set: X11 takes 16 bits.
long bdfEncodingOf(size_t c) {
    const char32_t character = atariSt()[c];
    return character == kNoUnicode || character > 0xFFFF ? -1 : long(character);
}

// The Atari map with two faults a table could have: 0x61 repeats the
// character of 0x41, and 0x10 has none.
UnicodeMap mapWithRepeatAndGap() {
    UnicodeMap map = atariGlyphs();
    // 0x41 is A, so the map now claims U+0041 for two glyphs.
    map[0x61] = map[0x41];
    map[0x10] = kNoUnicode;
    return map;
}

// ------------------------------------------------------------ the table

TEST(AtariMap, IsTheConsortiumsTableWithTheAtarisPictures) {
    const CharacterTable expected = atariStAsDrawn();
    ASSERT_NE(expected[0x9E], kNoUnicode) << "the repository's ATARIST.TXT was not read";
    EXPECT_EQ(atariSt(), expected);
    EXPECT_EQ(atariSt()[0x9E], U'\u00DF');  // sharp s, not the Greek beta of code pages 437/850
    EXPECT_EQ(atariSt()[0xE1], U'\u03B2');
}

TEST(AtariMap, RepeatsLeaveTheLowestCodeTheCharacter) {
    // The codes are filled in the order 7, 3, 200 to show that the lowest code wins, not the first
    // one set. Of the three glyphs with x, only 3 keeps it; 7 and 200 become kNoUnicode, as if
    // they had no character.
    UnicodeMap map(256, kNoUnicode);
    map[7] = U'x';
    map[3] = U'x';
    map[200] = U'x';
    map[9] = U'y';
    const UnicodeMap kept = withoutRepeats(map);
    EXPECT_EQ(kept[3], U'x');
    EXPECT_EQ(kept[7], kNoUnicode);
    EXPECT_EQ(kept[200], kNoUnicode);
    EXPECT_EQ(kept[9], U'y');
    // A gap stays a gap; kNoUnicode itself is not treated as a character that repeats.
    EXPECT_EQ(kept[0], kNoUnicode);
}

TEST(Utf8, EncodesEachLength) {
    // Takes the values on both sides of each change of length: 0x7F and 0x80, 0x7FF and 0x800,
    // 0xFFFF and 0x10000, and the last code point. As an example, 0xDF is 11 followed by 011111 in
    // binary, which gives C3 9F. The zero character needs the length constructor, since a string
    // made from the literal "\0" would be empty.
    const std::pair<char32_t, std::string> cases[] = {
        {U'\0', std::string(1, '\0')}, {0x7F, "\x7F"}, {0x80, "\xC2\x80"}, {0xDF, "\xC3\x9F"},
        {0x7FF, "\xDF\xBF"}, {0x800, "\xE0\xA0\x80"}, {0x2122, "\xE2\x84\xA2"}, {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [unicode, bytes] : cases) EXPECT_EQ(utf8(unicode), bytes) << std::hex << unsigned(unicode);
}

// A matrix of the wrong size must be refused by all three writers, since a font file has no room
// for glyphs that differ from the declared size.
TEST(FontWriters, RefuseMatricesOfAnotherSize) {
    const FontKind& kind = kFontKinds[2];
    const TFontSymbols good = drawnGlyphs(kind);
    // Each entry holds its own copy of the good glyphs, so spoiling one through back() leaves good
    // intact for the next.
    std::vector<std::pair<const char*, TFontSymbols>> wrong;
    wrong.emplace_back("255 glyphs", TFontSymbols(good.begin(), good.end() - 1));
    wrong.emplace_back("a row missing", good);
    // The fault sits in glyph 100, and the next one in the last glyph, so a check that looks only
    // at the first glyph would miss them.
    wrong.back().second[100].pop_back();
    wrong.emplace_back("a row too narrow", good);
    wrong.back().second[255][3].pop_back();
    // Here the count and the width are right, and all glyphs agree with each other; only the
    // height, 8 instead of 16, gives them away.
    wrong.emplace_back("the 8x8 kind's glyphs", drawnGlyphs(kFontKinds[1]));
    for (const auto& [defect, symbols] : wrong) {
        SCOPED_TRACE(defect);
        EXPECT_THROW(psfOf(kind, symbols), std::invalid_argument);
        EXPECT_THROW(bdfOf(kind, symbols), std::invalid_argument);
        EXPECT_THROW(gemOf(kind, symbols), std::invalid_argument);
    }
}

// ------------------------------------------------------------ per kind

class EachKind : public ::testing::TestWithParam<size_t> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam may be used in
    // initialisers. kind must stay first, as the members below are computed from it in order of
    // declaration.
    const FontKind& kind = kFontKinds[GetParam()];
    const int width = kind.layout.width, height = kind.layout.height;
    const TFontSymbols symbols = drawnGlyphs(kind);
    TempDir dir;
};

// Range needs both bounds of one type, hence size_t{0}. The generated names may hold only letters,
// digits and underscores, which "Kind8x8" satisfies.
INSTANTIATE_TEST_SUITE_P(Kinds, EachKind, ::testing::Range(size_t{0}, kFontKinds.size()),
                         [](const auto& info) { return "Kind" + std::string(kFontKinds[info.param].name); });

TEST_P(EachKind, PsfHoldsTheGlyphsAndTheAtariCharacters) {
    const testsupport::PsfFont psf = testsupport::readPsf(psfOf(kind, symbols));
    EXPECT_EQ(psf.magic, 0x864AB572u);
    EXPECT_EQ(psf.version, 0u);
    EXPECT_EQ(psf.headerSize, 32u);
    EXPECT_EQ(psf.flags, 1u);  // has a Unicode table
    EXPECT_EQ(psf.length, 256u);
    EXPECT_EQ(psf.width, uint32_t(width));
    EXPECT_EQ(psf.height, uint32_t(height));
    EXPECT_EQ(psf.charSize, uint32_t((width + 7) / 8 * height));

    int differing = 0;
    for (int c = 0; c < 256; ++c)
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < (width + 7) / 8 * 8; ++x)  // the padding bits too
                differing += psf.pixel(c, row, x) != (x < width ? symbols[c][row][x] : 0);
    EXPECT_EQ(differing, 0);

    ASSERT_EQ(psf.unicode.size(), 256u);
    for (size_t c = 0; c < 256; ++c)
        EXPECT_EQ(psf.unicode[c], psfCharactersOf(c)) << "glyph " << c;
}

TEST_P(EachKind, BdfHoldsTheGlyphsInUnicode) {
    const testsupport::BdfFont bdf = testsupport::readBdf(bdfOf(kind, symbols));
    EXPECT_EQ(bdf.header.at("STARTFONT"), "2.1");
    EXPECT_TRUE(bdf.ended);

    // An XLFD has 14 fields; this one names a character-cell font in Unicode.
    const std::string xlfd = bdf.header.at("FONT");
    std::vector<std::string> fields;
    std::istringstream parts(xlfd.substr(1));
    for (std::string field; std::getline(parts, field, '-');) fields.push_back(field);
    ASSERT_EQ(xlfd[0], '-');
    ASSERT_EQ(fields.size(), 14u) << xlfd;
    EXPECT_EQ(fields[6], std::to_string(height));  // PIXEL_SIZE
    EXPECT_EQ(fields[10], "C");
    EXPECT_EQ(fields[12] + "-" + fields[13], "ISO10646-1");

    const long ascent = std::stol(bdf.properties.at("FONT_ASCENT"));
    const long descent = std::stol(bdf.properties.at("FONT_DESCENT"));
    EXPECT_EQ(ascent + descent, height);
    EXPECT_GT(descent, 0);
    EXPECT_EQ(testsupport::numbersOf(bdf.header.at("FONTBOUNDINGBOX")), (std::vector<long>{width, height, 0, -descent}));
    EXPECT_EQ(long(bdf.properties.size()), bdf.declaredProperties);
    EXPECT_EQ(bdf.properties.at("SPACING"), "\"C\"");
    EXPECT_EQ(bdf.properties.at("CHARSET_REGISTRY"), "\"ISO10646\"");
    EXPECT_EQ(std::stol(bdf.properties.at("PIXEL_SIZE")), height);
    const long pointSize = std::stol(bdf.properties.at("POINT_SIZE"));  // decipoints
    const long resolution = std::stol(bdf.properties.at("RESOLUTION_X"));
    const long defaultChar = std::stol(bdf.properties.at("DEFAULT_CHAR"));

    EXPECT_EQ(bdf.declaredChars, 256);
    ASSERT_EQ(bdf.glyphs.size(), 256u);
    std::set<long> encodings;
    int differing = 0;
    for (size_t c = 0; c < 256; ++c) {
        const testsupport::BdfGlyph& glyph = bdf.glyphs[c];
        SCOPED_TRACE(glyph.name);
        EXPECT_EQ(glyph.encoding.at(0), bdfEncodingOf(c));
        if (glyph.encoding.at(0) >= 0) encodings.insert(glyph.encoding.at(0));
        EXPECT_EQ(glyph.dwidth, (std::vector<long>{width, 0}));
        // SWIDTH is DWIDTH in thousandths of the point size at the font's resolution.
        ASSERT_EQ(glyph.swidth.size(), 2u);
        EXPECT_EQ(glyph.swidth[0] * pointSize * resolution, long(width) * 72000 * 10);
        EXPECT_EQ(glyph.bbx, (std::vector<long>{width, height, 0, -descent}));
        ASSERT_EQ(glyph.bitmap.size(), size_t(height));
        for (int row = 0; row < height; ++row) {
            ASSERT_EQ(glyph.bitmap[row].size(), size_t((width + 7) / 8 * 2));
            for (int x = 0; x < (width + 7) / 8 * 8; ++x)
                differing += glyph.pixel(row, x) != (x < width ? symbols[c][row][x] : 0);
        }
    }
    EXPECT_EQ(differing, 0);
    // No encoding twice; the glyphs past U+FFFF are known by their names.
    size_t encoded = 0;
    for (size_t c = 0; c < 256; ++c) {
        encoded += bdfEncodingOf(c) >= 0;
        if (atariSt()[c] > 0xFFFF && atariSt()[c] != kNoUnicode) EXPECT_EQ(bdf.glyphs[c].name, glyphNameOf(CharacterSet::AtariSt, int32_t(c), atariSt()[c]));
    }
    EXPECT_EQ(encodings.size(), encoded);
    EXPECT_TRUE(encodings.contains(defaultChar));
}

TEST_P(EachKind, GemHeaderAndFormFollowTheLayout) {
    // The raw bytes are kept beside the parsed font, so the byte order of the header can be
    // checked without relying on the reader.
    const Bytes file = gemOf(kind, symbols);
    const testsupport::GemFont gem = testsupport::readGem(file);
    // Disk fonts keep the header in Intel byte order: face id 1, characters
    // 0 to 255, the offset table at 88.
    ASSERT_GE(file.size(), 88u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 2), (Bytes{0x01, 0x00}));
    EXPECT_EQ(Bytes(file.begin() + 36, file.begin() + 40), (Bytes{0x00, 0x00, 0xFF, 0x00}));
    // 0x58 is 88, low byte first.
    EXPECT_EQ(Bytes(file.begin() + 72, file.begin() + 76), (Bytes{0x58, 0x00, 0x00, 0x00}));

    // The values chosen for the system fonts: point size, then the lines
    // above (top, ascent, half) and below (descent, bottom) the baseline.
    struct Metrics {
        int point, top, ascent, half, descent, bottom;
    };
    // One row per kind, in the order of kFontKinds, since the test's parameter picks the row. A
    // new kind needs a row here as well.
    const Metrics metrics[] = {{8, 4, 4, 3, 1, 1}, {9, 6, 6, 4, 1, 1}, {10, 13, 11, 8, 2, 2}, {20, 27, 23, 17, 4, 4}};
    const Metrics& m = metrics[GetParam()];
    EXPECT_EQ(gem.pointSize, m.point);
    EXPECT_EQ(gem.top, m.top);
    EXPECT_EQ(gem.ascent, m.ascent);
    EXPECT_EQ(gem.half, m.half);
    EXPECT_EQ(gem.descent, m.descent);
    EXPECT_EQ(gem.bottom, m.bottom);
    // For 8x16 this is 13 + 2 + 1 = 16. Top and bottom are distances from the baseline, so its own
    // row has to be added.
    EXPECT_EQ(gem.top + gem.bottom + 1, height);  // the baseline row is the one between

    EXPECT_EQ(gem.fontId, 1);
    EXPECT_EQ(gem.faceName, "Atari " + std::string(kind.name) + " system font");
    EXPECT_TRUE(gem.faceNameTerminated);
    EXPECT_EQ(gem.firstAde, 0);
    EXPECT_EQ(gem.lastAde, 255);
    EXPECT_EQ(gem.maxCharWidth, width);
    EXPECT_EQ(gem.maxCellWidth, width);
    EXPECT_EQ(gem.lightenMask, 0x5555);
    EXPECT_EQ(gem.skewMask, 0x5555);
    EXPECT_GE(gem.thicken, 1);
    EXPECT_GE(gem.underlineSize, 1);
    // Motorola byte order and monospaced; not the system font (that one is
    // in ROM), no horizontal offset table.
    EXPECT_EQ(gem.flags, 0x0004 | 0x0008);
    EXPECT_EQ(gem.horizontalTable, 0u);
    EXPECT_EQ(gem.nextFont, 0u);

    // Header, offset table of 257 entries, form: nothing between or after.
    EXPECT_EQ(gem.offsetTable, 88u);
    // Each entry is a 16-bit word, so the form starts at 88 + 514 = 602.
    EXPECT_EQ(gem.fontData, 88u + 257 * 2);
    EXPECT_EQ(gem.formWidth % 2, 0);
    // All glyphs lie side by side in one wide bitmap whose rows must be a whole number of words.
    // For 6x6 a row is 256 * 6 / 8 = 192 bytes, and the file is 602 + 192 * 6 = 1754 bytes long.
    EXPECT_EQ(gem.formWidth, 256 * width / 8);
    EXPECT_EQ(gem.formHeight, height);
    EXPECT_EQ(file.size(), size_t(gem.fontData) + size_t(gem.formWidth) * gem.formHeight);

    ASSERT_EQ(gem.offsets.size(), 257u);
    // A glyph's width is the next entry minus its own, so the extra entry 256 closes the last
    // glyph. For 6x6 it is 1536, the width of the form in pixels.
    for (size_t c = 0; c <= 256; ++c) EXPECT_EQ(gem.offsets[c], c * size_t(width)) << "entry " << c;

    // There are no padding bits to check here: glyphs are packed without gaps, so in 6x6 glyph 1
    // already starts at bit 6 of the first byte.
    int differing = 0;
    for (int c = 0; c < 256; ++c)
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x) differing += gem.pixel(c, row, x) != symbols[c][row][x];
    EXPECT_EQ(differing, 0);
}

TEST_P(EachKind, BdftopcfAndFontconfigTakeTheBdf) {
    if (!testsupport::findProgram("bdftopcf")) GTEST_SKIP() << "bdftopcf is not installed (package xfonts-utils)";
    const std::string bdf = dir.write("atari.bdf", [&] {
        const std::string text = bdfOf(kind, symbols);
        return Bytes(text.begin(), text.end());
    }());
    const testsupport::ProcessResult converted =
        testsupport::runProcess("bdftopcf", {"-o", (dir / "atari.pcf").string(), bdf});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(converted.err, "");
    ASSERT_TRUE(std::filesystem::exists(dir / "atari.pcf"));

    if (!testsupport::findProgram("fc-query")) GTEST_SKIP() << "fc-query is not installed (package fontconfig)";
    // FreeType reads the PCF: the font's size, its cell spacing and the
    // characters it covers, each an Atari code's Unicode value.
    const testsupport::ProcessResult query =
        testsupport::runProcess("fc-query", {"-f", "%{pixelsize} %{spacing}\\n%{charset}\\n", (dir / "atari.pcf").string()});
    ASSERT_EQ(query.status, 0) << query.err;
    std::istringstream lines(query.out);
    std::string sizes, charset;
    std::getline(lines, sizes);
    std::getline(lines, charset);
    EXPECT_EQ(sizes, std::to_string(height) + " 110");  // FC_CHARCELL
    std::set<unsigned long> covered;
    std::istringstream ranges(charset);
    for (std::string range; ranges >> range;) {
        const size_t dash = range.find('-');
        const unsigned long from = std::stoul(range.substr(0, dash), nullptr, 16);
        const unsigned long to = dash == std::string::npos ? from : std::stoul(range.substr(dash + 1), nullptr, 16);
        for (unsigned long unicode = from; unicode <= to; ++unicode) covered.insert(unicode);
    }
    // PCF holds 16-bit encodings: the characters of the Basic Multilingual Plane.
    std::set<unsigned long> expected;
    for (const char32_t character : atariSt())
        if (character <= 0xFFFF) expected.insert(character);
    EXPECT_EQ(covered, expected);
}

// psfgettable's lines: "0x041<TAB>U+0041", the characters of one glyph
// separated by spaces.
std::vector<std::vector<char32_t>> psfgettable(const std::string& psfPath) {
    // Reads the table with the console tools' own program and returns it in the form of PsfFont's
    // unicode member, so the same expectations fit both.
    const testsupport::ProcessResult run = testsupport::runProcess("psfgettable", {psfPath});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Starts with 256 empty lists, so a glyph for which nothing is printed ends up with no
    // characters.
    std::vector<std::vector<char32_t>> table(256);
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("0x")) continue;
        std::istringstream words(line);
        std::string code;
        words >> code;
        // Base 16 accepts the 0x prefix as it stands. at() throws for a code above 255 instead of
        // writing outside the table.
        std::vector<char32_t>& characters = table.at(std::stoul(code, nullptr, 16));
        for (std::string word; words >> word;) {
            EXPECT_TRUE(word.starts_with("U+")) << line;
            // Drops the two characters of "U+" and reads the rest as hex.
            characters.push_back(char32_t(std::stoul(word.substr(2), nullptr, 16)));
        }
    }
    return table;
}

TEST_P(EachKind, PsfgettableReadsTheUnicodeTable) {
    if (!testsupport::findProgram("psfgettable")) GTEST_SKIP() << "psfgettable is not installed (package kbd)";
    const std::vector<std::vector<char32_t>> table = psfgettable(dir.write("atari.psf", psfOf(kind, symbols)));
    for (size_t c = 0; c < 256; ++c)
        EXPECT_EQ(table[c], psfCharactersOf(c)) << "glyph " << c;
}

// ------------------------------------------------------------ repeats and gaps

class RepeatedCharacter : public ::testing::Test {
protected:
    // With 6 bytes per glyph the glyph data has 256 * 6 = 1536 bytes, and the Unicode table
    // follows directly.
    const FontKind& kind = kFontKinds[0];  // 6x6: the table sits after odd-sized glyphs
    const TFontSymbols symbols = drawnGlyphs(kind, 9);
    const UnicodeMap map = mapWithRepeatAndGap();
    TempDir dir;
};

// Code 0x41 comes before 0x61, so it keeps the A and the later glyph gets an empty list, like the
// gap at 0x10. The neighbour 0x62 shows that an empty entry does not shift those after it.
TEST_F(RepeatedCharacter, PsfGivesItToTheFirstGlyphOnly) {
    const testsupport::PsfFont psf = testsupport::readPsf(psfOf(kind, symbols, map));
    ASSERT_EQ(psf.unicode.size(), 256u);
    EXPECT_EQ(psf.unicode[0x41], std::vector<char32_t>{U'A'});
    EXPECT_EQ(psf.unicode[0x61], std::vector<char32_t>{});
    EXPECT_EQ(psf.unicode[0x10], std::vector<char32_t>{});
    EXPECT_EQ(psf.unicode[0x62], std::vector<char32_t>{U'b'});
    // Losing its character must not cost the glyph its drawing. Row 2, column 5 is sampled, the
    // last column of a 6-pixel row.
    EXPECT_EQ(psf.pixel(0x61, 2, 5), symbols[0x61][2][5]);

    if (!testsupport::findProgram("psfgettable")) GTEST_SKIP() << "psfgettable is not installed (package kbd)";
    const auto table = psfgettable(dir.write("repeat.psf", psfOf(kind, symbols, map)));
    EXPECT_EQ(table[0x41], std::vector<char32_t>{U'A'});
    EXPECT_EQ(table[0x61], std::vector<char32_t>{});
    EXPECT_EQ(table[0x10], std::vector<char32_t>{});
}

// The others are unencoded, known by their Atari code in their names: a
// second ENCODING number would be taken by bdftopcf for a character.
TEST_F(RepeatedCharacter, BdfLeavesTheOthersUnencodedUnderTheirAtariNames) {
    const std::string text = bdfOf(kind, symbols, map);
    const testsupport::BdfFont bdf = testsupport::readBdf(text);
    ASSERT_EQ(bdf.glyphs.size(), 256u);
    EXPECT_EQ(bdf.glyphs[0x41].encoding, (std::vector<long>{0x41}));
    EXPECT_EQ(bdf.glyphs[0x61].encoding, (std::vector<long>{-1}));
    EXPECT_EQ(bdf.glyphs[0x61].name, "atari61");
    EXPECT_EQ(bdf.glyphs[0x10].encoding, (std::vector<long>{-1}));
    EXPECT_EQ(bdf.glyphs[0x10].name, "atari10");
    std::set<std::string> names;
    for (const testsupport::BdfGlyph& glyph : bdf.glyphs) names.insert(glyph.name);
    EXPECT_EQ(names.size(), 256u);

    if (!testsupport::findProgram("bdftopcf")) GTEST_SKIP() << "bdftopcf is not installed (package xfonts-utils)";
    const testsupport::ProcessResult converted = testsupport::runProcess(
        "bdftopcf", {"-o", (dir / "repeat.pcf").string(), dir.write("repeat.bdf", Bytes(text.begin(), text.end()))});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(converted.err, "");
}

}  // namespace
}  // namespace glyph
