// The sfnt fonts (TrueType, WOFF2, bitmap-only OpenType) checked by the
// programs their users' systems read them with: FreeType draws every glyph
// at the cell's pixel size and its double, in each way programs ask for
// it, and must give exactly the glyph's bits, without a grey pixel; the
// OpenType sanitizer browsers run accepts the TrueType and WOFF2 fonts;
// fontconfig reports the family and spacing 100; fontTools reads every
// table and writes it back the same (tests/sfntcheck.py). The fonts hold
// the glyphs that trip outline writers up: holes, pixels meeting only at a
// corner, rings broken at a corner, blank and full cells. And first the
// outlines themselves, traced from small pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "font/kindname.h"
#include "formats/fontformat.h"
#include "formats/fontnames.h"
#include "formats/sfnt/pixelcontours.h"
#include "formats/sfnt/ttfwriter.h"
#include "testsupport/freetypefont.h"
#include "testsupport/processrun.h"
#include "testsupport/testfiles.h"

namespace glyph {
namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::FreeTypeMode;

// A picture: '#' ink, anything else blank; row 0 at the top.
TCharMatrix picture(const std::vector<std::string>& rows) {
    TCharMatrix matrix;
    for (const std::string& row : rows) {
        std::vector<uint8_t>& cells = matrix.emplace_back();
        for (const char c : row) cells.push_back(c == '#');
    }
    return matrix;
}

TCharMatrix randomPicture(int width, int height, uint32_t seed) {
    TCharMatrix matrix(static_cast<size_t>(height), std::vector<uint8_t>(static_cast<size_t>(width)));
    for (std::vector<uint8_t>& cells : matrix)
        for (uint8_t& cell : cells) cell = uint8_t((seed = seed * 1664525u + 1013904223u) >> 31);
    return matrix;
}

// ------------------------------------------------------------ contours

// Twice the signed area: negative for a clockwise contour (y up).
long twiceArea(const Contour& contour) {
    long sum = 0;
    for (size_t i = 0; i < contour.size(); ++i) {
        const GridPoint& a = contour[i];
        const GridPoint& b = contour[(i + 1) % contour.size()];
        sum += long(a.x) * b.y - long(b.x) * a.y;
    }
    return sum;
}

// How many times the contours wind around the point (x, y), counting
// clockwise turns as +1 (the ink's direction), by the edges a ray to the
// right of the point crosses.
int windingAt(const std::vector<Contour>& contours, double x, double y) {
    int winding = 0;
    for (const Contour& contour : contours)
        for (size_t i = 0; i < contour.size(); ++i) {
            const GridPoint& a = contour[i];
            const GridPoint& b = contour[(i + 1) % contour.size()];
            if (a.x != b.x || a.x < x) continue;  // only vertical edges to the right
            if (a.y < y && b.y > y) --winding;      // upwards: counter-clockwise about the point
            if (a.y > y && b.y < y) ++winding;
        }
    return winding;
}

// What every tracing must be, whatever the picture: contours of corners
// only, each passing a corner once, covering the ink once and nothing else.
void expectSoundOutlines(const TCharMatrix& matrix, const std::vector<Contour>& contours) {
    const int height = int(matrix.size());
    for (const Contour& contour : contours) {
        ASSERT_GE(contour.size(), 4u);
        std::set<std::pair<int, int>> seen;
        for (size_t i = 0; i < contour.size(); ++i) {
            const GridPoint& before = contour[(i + contour.size() - 1) % contour.size()];
            const GridPoint& point = contour[i];
            const GridPoint& after = contour[(i + 1) % contour.size()];
            EXPECT_TRUE(seen.insert({point.x, point.y}).second) << "the contour passes (" << point.x << "," << point.y << ") twice";
            EXPECT_TRUE((point.x == after.x) != (point.y == after.y)) << "an edge that is not a straight line on the grid";
            EXPECT_NE(before.x == point.x, point.x == after.x) << "(" << point.x << "," << point.y << ") is no corner";
        }
    }
    int wrong = 0;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < int(matrix[size_t(row)].size()); ++x)
            wrong += windingAt(contours, x + 0.5, height - row - 0.5) != matrix[size_t(row)][size_t(x)];
    EXPECT_EQ(wrong, 0) << "pixels covered otherwise than once where there is ink and never elsewhere";
}

struct ContourCase {
    const char* what;
    std::vector<std::string> rows;
    size_t outer, holes, points;  // clockwise contours, counter-clockwise ones, corners of all
};

const ContourCase kContourCases[] = {
    {"a blank glyph", {"...", "..."}, 0, 0, 0},
    {"one pixel", {"#"}, 1, 0, 4},
    {"a block is one rectangle", {"###", "###"}, 1, 0, 4},
    {"an L", {"#.", "##"}, 1, 0, 6},
    {"a ring", {"###", "#.#", "###"}, 1, 1, 8},
    {"pixels meeting at a corner", {"#.", ".#"}, 2, 0, 8},
    {"the other diagonal", {".#", "#."}, 2, 0, 8},
    {"a checkerboard", {"#.#", ".#.", "#.#"}, 5, 0, 20},
    {"a ring broken at a corner touches its hole there", {".##", "#.#", "###"}, 1, 1, 10},
    {"a ring in a ring", {"#####", "#...#", "#.#.#", "#...#", "#####"}, 2, 1, 12},
    {"a hole meeting another at a corner", {"####", "#.##", "##.#", "####"}, 1, 2, 12},
    {"the cell's corners", {"#..#", "....", "#..#"}, 4, 0, 16},
};

TEST(PixelContours, SmallPicturesGiveTheFewestSoundContours) {
    for (const ContourCase& c : kContourCases) {
        SCOPED_TRACE(c.what);
        const TCharMatrix matrix = picture(c.rows);
        const std::vector<Contour> contours = traceContours(matrix);
        expectSoundOutlines(matrix, contours);
        size_t outer = 0, holes = 0, points = 0;
        for (const Contour& contour : contours) {
            (twiceArea(contour) < 0 ? outer : holes) += 1;
            points += contour.size();
        }
        EXPECT_EQ(outer, c.outer);
        EXPECT_EQ(holes, c.holes);
        EXPECT_EQ(points, c.points);
    }
}

TEST(PixelContours, RandomPicturesOfEveryCellGiveSoundContours) {
    for (const auto& [width, height] : {std::pair{6, 6}, {8, 8}, {8, 14}, {8, 16}, {12, 10}, {16, 32}, {32, 64}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            const TCharMatrix matrix = randomPicture(width, height, seed);
            expectSoundOutlines(matrix, traceContours(matrix));
        }
    }
}

// ------------------------------------------------------------ fonts

// The glyphs outline writers get wrong, drawn to the cell, then random
// ones: blank, full, a frame (a hole), a frame broken at a corner, a
// checkerboard, a diagonal, the four corner pixels, a frame round an
// island, one pixel.
TFontSymbols trickyGlyphs(const Layout& layout) {
    const int w = layout.width, h = layout.height;
    const auto drawn = [w, h](auto&& ink) {
        TCharMatrix matrix(static_cast<size_t>(h), std::vector<uint8_t>(static_cast<size_t>(w)));
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < w; ++x) matrix[size_t(row)][size_t(x)] = ink(row, x) ? 1 : 0;
        return matrix;
    };
    const auto frame = [w, h](int row, int x) { return row == 0 || x == 0 || row == h - 1 || x == w - 1; };
    TFontSymbols glyphs = {
        drawn([](int, int) { return false; }),
        drawn([](int, int) { return true; }),
        drawn(frame),
        drawn([&](int row, int x) { return frame(row, x) && !(row == 0 && x == 0); }),
        drawn([](int row, int x) { return (row + x) % 2 == 0; }),
        drawn([](int row, int x) { return row == x; }),
        drawn([w, h](int row, int x) { return (row == 0 || row == h - 1) && (x == 0 || x == w - 1); }),
        drawn([&](int row, int x) { return frame(row, x) || (row == h / 2 && x == w / 2); }),
        drawn([w, h](int row, int x) { return row == h / 3 && x == w / 3; }),
    };
    glyphs.resize(std::min(glyphs.size(), size_t(layout.glyphCount)));
    for (uint32_t g = uint32_t(glyphs.size()); g < uint32_t(layout.glyphCount); ++g)
        glyphs.push_back(randomPicture(w, h, g * 7919u + uint32_t(w * 100 + h)));
    return glyphs;
}

TCharMatrix scaledBy(const TCharMatrix& matrix, int factor) {
    TCharMatrix big;
    for (const std::vector<uint8_t>& cells : matrix) {
        std::vector<uint8_t> row;
        for (const uint8_t cell : cells) row.insert(row.end(), size_t(factor), cell);
        big.insert(big.end(), size_t(factor), row);
    }
    return big;
}

Bytes written(const FontFormat& format, const BitmapFont& font) {
    Bytes file;
    format.write(font, [&file](const uint8_t* data, size_t size) { file.insert(file.end(), data, data + size); });
    return file;
}

// A font of each kind, made once, and its files in the sfnt formats, each
// written when first asked for.
class KindFonts {
public:
    explicit KindFonts(const std::string& kind) : kind_(kind), font_(fontOf(*parseKindName(kind).layout)) {}
    const BitmapFont& font() const { return font_; }
    const std::string& path(const std::string& format) {
        if (!paths_.contains(format)) paths_[format] = dir_.write(kind_ + "." + format, written(*fontFormatByName(format), font_));
        return paths_[format];
    }

private:
    // Named as extract names a font from a file whose name Mac Roman cannot
    // spell: the family holds a character outside it.
    static BitmapFont fontOf(const Layout& layout) {
        BitmapFont font = bitmapFontOf(layout, trickyGlyphs(layout));
        nameFontFromFile(font, "/roms/t\u00E9st\u263A.img", 0x1A2, std::nullopt);
        return font;
    }

    std::string kind_;
    BitmapFont font_;
    testsupport::TempDir dir_;
    std::map<std::string, std::string> paths_;
};

KindFonts& fontsOf(const std::string& kind) {
    static std::map<std::string, std::unique_ptr<KindFonts>> made;
    std::unique_ptr<KindFonts>& fonts = made[kind];
    if (!fonts) fonts = std::make_unique<KindFonts>(kind);
    return *fonts;
}

const char* const kKinds[] = {"6x6", "8x8", "8x16", "16x32", "8x14-glyphs", "8x16-glyphs-128", "16x32-glyphs", "12x10-lines-96@32"};

class EachKind : public ::testing::TestWithParam<const char*> {
protected:
    KindFonts& fonts = fontsOf(GetParam());
    const Layout& layout = fonts.font().layout;
};

INSTANTIATE_TEST_SUITE_P(Kinds, EachKind, ::testing::ValuesIn(kKinds), [](const auto& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// Every glyph drawn by FreeType at `size` pixels a font pixel, as the
// glyph's bits blown up, placed in the cell and without a grey pixel.
void expectDrawnExactly(KindFonts& fonts, const std::string& format, FreeTypeMode mode, int factor, bool outlinesOnly = false) {
    const BitmapFont& font = fonts.font();
    const Layout& layout = font.layout;
    const testsupport::FreeTypeFont drawn =
        testsupport::drawWithFreeType(testsupport::readFile(fonts.path(format)), mode, layout.height * factor, outlinesOnly);
    if (outlinesOnly) EXPECT_EQ(drawn.glyphsFromStrike, 0);
    ASSERT_EQ(drawn.numGlyphs, layout.glyphCount + 1);
    EXPECT_EQ(drawn.width, layout.width * factor);
    ASSERT_EQ(drawn.height, layout.height * factor);
    EXPECT_EQ(drawn.greyPixels, 0);
    EXPECT_EQ(drawn.inkOutsideCell, 0);
    EXPECT_EQ(std::set<int>(drawn.advances.begin(), drawn.advances.end()), std::set<int>{layout.width * factor});
    EXPECT_NE(drawn.glyphs[0], TCharMatrix(size_t(drawn.height), std::vector<uint8_t>(size_t(drawn.width))))
        << ".notdef is blank: a missing character would show as nothing";
    int differing = 0;
    for (int g = 0; g < layout.glyphCount; ++g) {
        const bool same = drawn.glyphs[size_t(g) + 1] == scaledBy(font.glyphs[size_t(g)], factor);
        differing += !same;
        if (!same && differing <= 3) ADD_FAILURE() << "glyph " << g << " is drawn otherwise";
    }
    EXPECT_EQ(differing, 0);
}

TEST_P(EachKind, FreeTypeDrawsTheOutlinesAsTheGlyphBitsInEveryMode) {
    const std::pair<FreeTypeMode, const char*> modes[] = {
        {FreeTypeMode::Hinted, "hinted"},         {FreeTypeMode::Unhinted, "unhinted"},
        {FreeTypeMode::Light, "light"},           {FreeTypeMode::AutoHinted, "auto-hinted"},
        {FreeTypeMode::Monochrome, "monochrome"},
    };
    for (const char* format : {"ttf", "woff2"})
        for (const auto& [mode, modeName] : modes)
            for (const int factor : {1, 2}) {
                SCOPED_TRACE(std::string(format) + ", " + modeName + ", " + std::to_string(factor) + " pixels a font pixel");
                expectDrawnExactly(fonts, format, mode, factor, true);
            }
}

// The bitmap-only font is one strike at the cell's pixel size; the TrueType
// and WOFF2 fonts carry the same strike beside their outlines, which
// FreeType takes at that size.
TEST_P(EachKind, FreeTypeDrawsTheBitmapStrikeExactly) {
    for (const char* format : {"otb", "ttf", "woff2"}) {
        SCOPED_TRACE(format);
        const testsupport::FreeTypeFont strike =
            testsupport::drawWithFreeType(testsupport::readFile(fonts.path(format)), FreeTypeMode::Hinted, layout.height);
        EXPECT_EQ(strike.scalable, std::string(format) != "otb");
        EXPECT_EQ(strike.strikes, std::vector<int>{layout.height});
        EXPECT_EQ(strike.glyphsFromStrike, layout.glyphCount + 1);
        expectDrawnExactly(fonts, format, FreeTypeMode::Hinted, 1);
    }
    const testsupport::FreeTypeFont drawn = testsupport::drawWithFreeType(testsupport::readFile(fonts.path("otb")), FreeTypeMode::Hinted);
    const testsupport::FreeTypeFont outlines =
        testsupport::drawWithFreeType(testsupport::readFile(fonts.path("ttf")), FreeTypeMode::Hinted, 0, true);
    EXPECT_EQ(drawn.glyphs[0], outlines.glyphs[0]) << "the bitmap and the outline fonts' .notdef differ";
}

// More strikes at multiples of the cell's pixel size, each drawn exactly
// from its bitmaps by FreeType at its size; the sanitizer and fontTools
// take the fonts that hold them.
TEST(SfntFonts, StrikesAtMultiplesOfTheCellAreDrawnExactly) {
    const Layout layout = *parseKindName("8x14-glyphs").layout;
    BitmapFont font = bitmapFontOf(layout, trickyGlyphs(layout));
    font.strikes = 3;
    testsupport::TempDir dir;
    for (const char* format : {"ttf", "woff2", "otb"}) {
        SCOPED_TRACE(format);
        const Bytes file = written(*fontFormatByName(format), font);
        for (const int factor : {1, 2, 3}) {
            const testsupport::FreeTypeFont drawn = testsupport::drawWithFreeType(file, FreeTypeMode::Hinted, 14 * factor);
            EXPECT_EQ(drawn.strikes, (std::vector<int>{14, 28, 42}));
            EXPECT_EQ(drawn.glyphsFromStrike, 257);
            EXPECT_EQ(drawn.greyPixels, 0);
            int differing = 0;
            for (size_t g = 0; g < 256; ++g) differing += drawn.glyphs[g + 1] != scaledBy(font.glyphs[g], factor);
            EXPECT_EQ(differing, 0) << factor << " times the cell";
        }
        if (std::string(format) == "otb") continue;
        const std::string path = dir.write(std::string("strikes.") + format, file);
        if (testsupport::findProgram("ots-sanitize")) {
            const testsupport::ProcessResult run = testsupport::runProcess("ots-sanitize", {path});
            EXPECT_EQ(run.status, 0) << run.out << run.err;
        }
        const testsupport::ProcessResult check = testsupport::runProcess(
            "/usr/bin/python3", {std::string(GLYPHOSCOPE_SOURCE_DIR) + "/tests/sfntcheck.py", path + ":8:14"});
        EXPECT_EQ(check.status, 0);
        EXPECT_EQ(check.out, path + ": ok\n") << check.err;
    }
}

TEST_P(EachKind, TheSanitizerBrowsersRunAcceptsTheTrueTypeAndWoff2Fonts) {
    if (!testsupport::findProgram("ots-sanitize")) GTEST_SKIP() << "ots-sanitize is not installed (package opentype-sanitizer)";
    for (const char* format : {"ttf", "woff2"}) {
        SCOPED_TRACE(format);
        const testsupport::ProcessResult run = testsupport::runProcess("ots-sanitize", {fonts.path(format)});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
    }
}

TEST_P(EachKind, FontconfigSeesTheFamilyAndAMonospacedFont) {
    if (!testsupport::findProgram("fc-query")) GTEST_SKIP() << "fc-query is not installed (package fontconfig)";
    for (const char* format : {"ttf", "woff2", "otb"}) {
        SCOPED_TRACE(format);
        const testsupport::ProcessResult run = testsupport::runProcess(
            "fc-query", {"-f", "%{family}|%{style}|%{spacing}|%{scalable}|%{pixelsize}\\n", fonts.path(format)});
        ASSERT_EQ(run.status, 0) << run.err;
        const bool bitmap = std::string(format) == "otb";
        EXPECT_EQ(run.out, fonts.font().family + "|Regular|100|" + (bitmap ? "False|" + std::to_string(layout.height) : "True|") + "\n");
    }
}

TEST_P(EachKind, FontToolsReadsEveryTableAndFindsNothingWrong) {
    const std::string python = "/usr/bin/python3";  // Debian's, which python3-fonttools serves
    if (!testsupport::findProgram(python)) GTEST_SKIP() << python << " is not installed";
    const std::string cell = ":" + std::to_string(layout.width) + ":" + std::to_string(layout.height);
    std::vector<std::string> args = {std::string(GLYPHOSCOPE_SOURCE_DIR) + "/tests/sfntcheck.py"}, expected;
    for (const char* format : {"ttf", "woff2", "otb"}) {
        args.push_back(fonts.path(format) + cell);
        expected.push_back(fonts.path(format) + ": ok");
    }
    const testsupport::ProcessResult run = testsupport::runProcess(python, args);
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    for (const std::string& line : expected) {
        std::string got;
        std::getline(lines, got);
        EXPECT_EQ(got, line);
    }
}

// The baseline lies under the font's baseline row: the Atari's own for a
// TOS kind, else the row most capitals end on, else an eighth of the cell
// up from its bottom.
TEST(SfntFonts, TheBaselineLiesUnderTheFontsBaselineRow) {
    // Capitals A-Z ending on `row` (all but one, which ends lower), the rest blank.
    const auto capitalsEndingOn = [](const Layout& layout, int row) {
        TFontSymbols glyphs(size_t(layout.glyphCount), TCharMatrix(size_t(layout.height), std::vector<uint8_t>(size_t(layout.width))));
        for (int code = 'A'; code <= 'Z'; ++code)
            for (int r = 1; r <= (code == 'Q' ? row + 1 : row); ++r) glyphs[size_t(code - layout.firstCode)][size_t(r)][1] = 1;
        return glyphs;
    };
    struct Case {
        const char* kind;
        int capitalsEndOn;  // -1: no capitals
        int ascent;         // pixels above the baseline
    };
    const Case cases[] = {
        {"6x6", 2, 5}, {"8x8", 2, 7}, {"8x16", 2, 14}, {"16x32", 2, 28},  // the kind's own, whatever the glyphs
        {"8x14-glyphs", 10, 11}, {"8x16-glyphs-128", 12, 13}, {"12x10-lines-96@32", 6, 7},
        {"8x16-glyphs-16", -1, 14}, {"6x6-glyphs-16", -1, 5},  // no capitals: an eighth up, at least a row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Layout layout = *parseKindName(c.kind).layout;
        TFontSymbols glyphs = c.capitalsEndOn >= 0 ? capitalsEndingOn(layout, c.capitalsEndOn) : trickyGlyphs(layout);
        const BitmapFont font = bitmapFontOf(layout, std::move(glyphs));
        for (const char* format : {"ttf", "otb"}) {
            SCOPED_TRACE(format);
            const testsupport::FreeTypeFont drawn = testsupport::drawWithFreeType(written(*fontFormatByName(format), font), FreeTypeMode::Hinted);
            EXPECT_EQ(drawn.ascender, c.ascent);
            EXPECT_EQ(drawn.height, layout.height);
        }
    }
}

// ------------------------------------------------------------ beyond the kinds

// Characters past U+FFFF need the format 12 map as well.
TEST(TrueType, CharactersPastTheBmpAreMapped) {
    const Layout layout = *parseKindName("8x8-glyphs-4").layout;
    const BitmapFont font = bitmapFontOf(layout, trickyGlyphs(layout));
    const UnicodeMap unicode = {U'A', U'\U0001F600', kNoUnicode, U'\U0010FFFD'};
    const testsupport::FreeTypeFont drawn = testsupport::drawWithFreeType(trueTypeFont(font, unicode), FreeTypeMode::Hinted);
    EXPECT_EQ(drawn.cmap, (std::map<char32_t, uint32_t>{{U'A', 1}, {U'\U0001F600', 2}, {U'\U0010FFFD', 4}}));
}

// A font whose glyphs are all blank is still a font the clients take: its
// glyph data holds .notdef's box alone.
TEST(TrueType, AFontOfBlankGlyphsLoads) {
    const Layout layout = *parseKindName("8x8").layout;
    const BitmapFont font =
        bitmapFontOf(layout, TFontSymbols(256, TCharMatrix(8, std::vector<uint8_t>(8))));
    const testsupport::TempDir dir;
    for (const char* format : {"ttf", "woff2", "otb"}) {
        SCOPED_TRACE(format);
        const Bytes file = written(*fontFormatByName(format), font);
        const testsupport::FreeTypeFont drawn = testsupport::drawWithFreeType(file, FreeTypeMode::Hinted);
        EXPECT_EQ(drawn.numGlyphs, 257);
        EXPECT_EQ(drawn.glyphs[65], TCharMatrix(8, std::vector<uint8_t>(8)));
        if (std::string(format) == "otb" || !testsupport::findProgram("ots-sanitize")) continue;
        const testsupport::ProcessResult run = testsupport::runProcess("ots-sanitize", {dir.write(std::string("blank.") + format, file)});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
    }
}

// head's dates: SOURCE_DATE_EPOCH when set, so that a build can give the
// same bytes twice; else the time of writing, the same in both fields.
TEST(TrueType, DatesFollowSourceDateEpoch) {
    constexpr int64_t kUnixEpochInSfnt = 2082844800, kYear2024 = 1704067200;
    const Layout layout = *parseKindName("6x6").layout;
    const BitmapFont font = bitmapFontOf(layout, trickyGlyphs(layout));
    const FontFormat& ttf = *fontFormatByName("ttf");
    ASSERT_EQ(::setenv("SOURCE_DATE_EPOCH", "1000000000", 1), 0);
    const Bytes fixed = written(ttf, font);
    ASSERT_EQ(::unsetenv("SOURCE_DATE_EPOCH"), 0);
    const testsupport::FreeTypeFont atEpoch = testsupport::drawWithFreeType(fixed, FreeTypeMode::Hinted);
    EXPECT_EQ(atEpoch.created, 1000000000 + kUnixEpochInSfnt);
    EXPECT_EQ(atEpoch.modified, atEpoch.created);
    const testsupport::FreeTypeFont now = testsupport::drawWithFreeType(written(ttf, font), FreeTypeMode::Hinted);
    EXPECT_GT(now.created, kYear2024 + kUnixEpochInSfnt);
    EXPECT_EQ(now.modified, now.created);
}

}  // namespace
}  // namespace glyph
