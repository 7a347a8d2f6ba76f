// glyphoscope-cli's extract and text commands, run as a process, and the
// --chars RANGE syntax.

#include <gtest/gtest.h>

#include <numeric>
#include <regex>
#include <sstream>

#include "base/hextext.h"
#include "cli/arguments.h"
#include "cli/charrange.h"
#include "base/errors.h"
#include "export/fontformat.h"
#include "testsupport/fakescreen.h"
#include "testsupport/processrun.h"
#include "render/fontsheet.h"
#include "testsupport/testfiles.h"
#include "testsupport/tosimage.h"
#include "viewer/fontexport.h"

namespace glyph {
namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::TempDir;

// Runs the built command-line program named by the GLYPHOSCOPE_CLI macro as a process of its own.
// The current directory matters: a file written without --output lands there, and the tests list
// that folder afterwards.
testsupport::ProcessResult runCli(const std::filesystem::path& cwd, const std::vector<std::string>& args) {
    return testsupport::runProcess(GLYPHOSCOPE_CLI, args, cwd);
}

using testsupport::filesIn;
using testsupport::Image;
using testsupport::makeImage;

// The file the writers make of the font at `offset`, drawn here.
Bytes expectedFile(const Bytes& image, const FontKind& kind, int32_t offset, FontFormat format) {
    TFontSymbols symbols;
    // The font is drawn in-process from the same bytes and offset, so the command's file can be
    // compared with it byte for byte.
    DrawFont(kind, offset, 1, image, symbols);
    Bytes file;
    // The sink appends whatever it is handed, so it does not matter in how many pieces the writer
    // delivers the file, only that they come in order.
    writeFont(format, kind, symbols, [&file](const uint8_t* data, size_t size) { file.insert(file.end(), data, data + size); });
    return file;
}

// Gives each test one image on disk and an empty working folder. Members are initialised in the
// order of declaration, and imagePath needs both dir and image, so it must stay below them.
class ExtractCli : public ::testing::Test {
protected:
    // Holds the input files. It is kept apart from work so that a listing of work shows just what
    // the runs themselves left behind.
    TempDir dir;
    Image image = makeImage();
    std::string imagePath = dir.write("tos.img", image.bytes);
    TempDir work;  // the current directory of each run
};

TEST_F(ExtractCli, WritesTheFontFileUnderTheSheetsName) {
    // kind is an index into kFontKinds and into image.fontAt; offset is where the font is expected
    // to be read, whether given by option or found by the command.
    struct Case {
        std::vector<std::string> options;
        std::string fileName;
        size_t kind;
        int32_t offset;
        FontFormat format;
    };
    // The place where the image holds the font of this kind. Cases without --offset must arrive at
    // it by searching the image.
    const auto at = [this](size_t kind) { return int32_t(image.fontAt[kind]); };
    // Covers both "--kind 8x8" and "--kind=6x6", options in either order, and hex offsets in
    // either case. The default name is built from the glyph height and the offset padded to five
    // digits, so 1a3 for the 8x8 kind gives font_8_001A3; the gem format ends in .fnt.
    const Case cases[] = {
        {{"--kind", "8x8", "--format", "psf"}, "font_8_001A2.psf", 1, 0x1A2, FontFormat::Psf},
        {{"--kind=6x6", "--format=bdf"}, "font_6_" + offsetHex(at(0)) + ".bdf", 0, at(0),
         FontFormat::Bdf},
        {{"--format", "gem", "--kind", "8x16"}, "font_16_" + offsetHex(at(2)) + ".fnt", 2, at(2),
         FontFormat::Gem},
        {{"--kind", "16x32", "--format", "psf", "--output", "big.psf"}, "big.psf", 3, at(3), FontFormat::Psf},
        {{"--kind", "8x8", "--offset", "1a3", "--format", "gem"}, "font_8_001A3.fnt", 1, 0x1A3, FontFormat::Gem},
        {{"--kind", "6x6", "--offset", "FFFF0", "--format", "bdf"}, "font_6_FFFF0.bdf", 0, 0xFFFF0, FontFormat::Bdf},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.fileName);
        std::vector<std::string> args{"extract", imagePath};
        args.insert(args.end(), t.options.begin(), t.options.end());
        const testsupport::ProcessResult run = runCli(work.path(), args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "Saved as: " + t.fileName + "\n");
        EXPECT_EQ(run.err, "");
        // Comparing the whole listing also catches a stray second file, such as one under the
        // default name when --output was given.
        EXPECT_EQ(filesIn(work.path()), std::vector<std::string>{t.fileName});
        EXPECT_EQ(testsupport::readFile(work / t.fileName), expectedFile(image.bytes, kFontKinds[t.kind], t.offset, t.format));
        // The folder is shared by all cases, so the file has to go before the next case expects
        // its own to be the only one.
        std::filesystem::remove(work / t.fileName);
    }
}

// The window's way: the font of the last rendering, after a step too.
TEST_F(ExtractCli, ViewerExtractsTheFontOnDisplay) {
    testsupport::FakeScreen screen;
    screen.path = imagePath;
    screen.item = 1;  // 8x8
    Viewer viewer(screen);
    const std::string early = (work / "early.bdf").string();
    // Before ShowFont there is no font to extract, so the call must throw. ADD_FAILURE is reached
    // only if it does not.
    try {
        extractFont(viewer, FontFormat::Bdf, early);
        ADD_FAILURE() << "extracted before any rendering";
    } catch (const GlyphError& error) {
        EXPECT_STREQ(error.what(), kNoFontShown);
    }
    // The refusal must leave no empty file behind.
    EXPECT_FALSE(std::filesystem::exists(early));

    ASSERT_TRUE(viewer.ShowFont(screen.request()));
    // Steps from 0x1A2 to 0x1A3. The name and the contents must both follow the offset on display,
    // not the place where the font was first found.
    viewer.ChangeOffset(1);
    EXPECT_EQ(fontFileNameFor(viewer, FontFormat::Bdf), "font_8_001A3.bdf");
    const std::string path = (work / "stepped.bdf").string();
    extractFont(viewer, FontFormat::Bdf, path);
    EXPECT_EQ(testsupport::readFile(path), expectedFile(image.bytes, kFontKinds[1], 0x1A3, FontFormat::Bdf));
}

// Well-formed commands that fail while running exit with 1, whereas wrong usage exits with 2. The
// message is the whole of the error output, without the usage text.
TEST_F(ExtractCli, FailuresPrintTheTextAndWriteNothing) {
    const std::string plain = dir.write("plain.bin", testsupport::makeFiller(3000));
    // The folder "no" is never created, so opening the output file fails.
    const std::string missingFolder = (dir / "no" / "font.psf").string();
    // An offset is bare hex, so the 0x prefix that --chars accepts is refused here. 80000000 is
    // valid hex but equals 2147483648, one more than an int32_t can hold, and so gets the range
    // message instead of the syntax one.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"extract", (dir / "missing.img").string(), "--kind", "8x8", "--format", "psf"}, "File not found"},
        {{"text", (dir / "missing.img").string(), "--kind", "8x8"}, "File not found"},
        {{"extract", plain, "--kind", "8x8", "--format", "bdf"},
         "Font signature not found. Please enter offset manually..."},
        {{"text", plain, "--kind", "16x32"}, "Font 16\u00D732 exist in files for TOS 3.XX only"},
        {{"extract", plain, "--kind", "8x8", "--offset", "0x10", "--format", "gem"}, "Wrong HEX-value for offset"},
        {{"text", plain, "--kind", "8x8", "--offset", "80000000"}, "Range check error"},
        {{"extract", imagePath, "--kind", "8x8", "--format", "psf", "--output", missingFolder},
         "Cannot create file \"" + missingFolder + "\". No such file or directory"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const testsupport::ProcessResult run = runCli(work.path(), args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, message + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(filesIn(work.path()), std::vector<std::string>{});
    }
}

// The image is valid in each case, so the status 2 can only come from the arguments: a missing
// --kind or --format, an unknown format, an option that belongs to another command, an option
// without its value, or a range that runs backwards.
TEST_F(ExtractCli, WrongUsageExitsWith2) {
    const std::vector<std::vector<std::string>> wrong = {
        {"extract", imagePath, "--kind", "8x8"},
        {"extract", imagePath, "--format", "psf"},
        {"extract", imagePath, "--kind", "8x8", "--format", "ttf"},
        {"extract", imagePath, "--kind", "8x8", "--format", "psf", "--scale", "2"},
        {"extract", imagePath, "--kind", "8x8", "--format", "psf", "--chars", "A"},
        {"text", imagePath},
        {"text", imagePath, "--kind", "8x8", "--output", "x.txt"},
        {"text", imagePath, "--kind", "8x8", "--chars"},
        {"text", imagePath, "--kind", "8x8", "--chars", "Z-A"},
        {"sheet", imagePath, "--kind", "8x8", "--format", "psf"},
    };
    for (const auto& args : wrong) {
        const testsupport::ProcessResult run = runCli(work.path(), args);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(run.err.find("Usage: glyphoscope-cli"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
    // One check after the loop is enough, since nothing is removed between runs and a file from
    // any of them would still be here.
    EXPECT_EQ(filesIn(work.path()), std::vector<std::string>{});
}

TEST(ExtractCliHelp, ExplainsTheNewCommandsAndOptions) {
    TempDir work;
    const testsupport::ProcessResult help = runCli(work.path(), {"--help"});
    EXPECT_EQ(help.status, 0);
    // Looks for fragments only, so the wording around them can change without breaking the test.
    for (const char* part : {"extract FILE --kind KIND", "--format FORMAT", "psf", "bdf", "gem",
                             "text FILE --kind KIND", "--chars RANGE", "0x41", "setfont"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
}

// ------------------------------------------------------------ text

// An 8x8 font whose A is drawn by hand and whose B is solid.
Bytes fontWithKnownGlyphs() {
    const FontKind& kind = kFontKinds[1];
    Bytes font = testsupport::makeFont(kind, 5);
    const uint8_t letterA[8] = {0x18, 0x3C, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x00};
    for (int row = 0; row < 8; ++row) {
        // A font stores row 0 of all glyphs, then row 1, and so on. Row 2 of A is therefore at 2 *
        // bytesPerRow + 65, not next to row 1 of A.
        font[size_t(row * kind.bytesPerRow + 'A')] = letterA[row];
        font[size_t(row * kind.bytesPerRow + 'B')] = 0xFF;
    }
    return font;
}

TEST(TextCommand, DrawsTwoPixelRowsPerLineUnderTheCode) {
    TempDir dir;
    const std::string path = dir.write("font.bin", fontWithKnownGlyphs());
    const testsupport::ProcessResult run = runCli(dir.path(), {"text", path, "--kind", "8x8", "--chars", "A-B"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Each character stands for two pixel rows. Rows 0 and 1 of A are 0x18 and 0x3C: columns 3 and
    // 4 are set in both and give full blocks, columns 2 and 5 only in the lower row and give lower
    // halves. Rows 6 and 7 are 0x66 and 0x00, hence the upper halves at the end. Two blank columns
    // separate the glyphs.
    EXPECT_EQ(run.out,
              "41 A      42 B\n"
              "  \u2584\u2588\u2588\u2584    \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\n"
              " \u2588\u2588  \u2588\u2588   \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\n"
              " \u2588\u2588\u2580\u2580\u2588\u2588   \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\n"
              " \u2580\u2580  \u2580\u2580   \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\n");
}

// The heading lines of `text`: those that start with a code.
std::vector<std::string> headings(const std::string& text) {
    // Glyph lines start with a space or a block character, so two hex digits at the start mark a
    // heading. The pattern also accepts the end of the line because a last code without a
    // printable character, such as 0A, has nothing after it.
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, std::regex("^[0-9A-F]{2}( |$)"))) found.push_back(line);
    return found;
}

TEST(TextCommand, FillsBandsOfEightyColumns) {
    const Image image = makeImage();
    TempDir dir;
    const std::string path = dir.write("tos.img", image.bytes);
    struct Case {
        std::string kind, chars;
        std::vector<std::string> headings;
    };
    // Glyphs stand two columns apart, and the last needs no gap. Four 16-pixel glyphs take 4 * 16
    // + 3 * 2 = 70 columns and a fifth would need 88, so 45 moves to a second band. Codes such as
    // 00 and 7F are shown without a character, while 80 appears as its Unicode counterpart.
    const Case cases[] = {
        // Six-pixel glyphs under four-column headings: ten to a band.
        {"6x6", "0-10", {"00      01      02      03      04      05      06      07      08      09", "0A"}},
        {"8x16", "0x7E-0x82", {"7E ~      7F        80 \u00C7      81 \u00FC      82 \u00E9"}},
        {"16x32", "0x41,66,C-E",
         {"41 A" + std::string(14, ' ') + "42 B" + std::string(14, ' ') + "43 C" + std::string(14, ' ') + "44 D",
          "45 E"}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.kind + " " + t.chars);
        const testsupport::ProcessResult run = runCli(dir.path(), {"text", path, "--kind", t.kind, "--chars", t.chars});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(headings(run.out), t.headings);
        std::istringstream lines(run.out);
        size_t lineCount = 0;
        for (std::string line; std::getline(lines, line);) ++lineCount;
        const size_t bands = t.headings.size();
        const size_t height = size_t(fontKindByName(t.kind)->height);
        // Each band is one heading and height / 2 glyph lines. For 16x32 in two bands that is 2 *
        // (1 + 16) + 1 = 35 lines.
        EXPECT_EQ(lineCount, bands * (1 + height / 2) + (bands - 1));  // a blank line between bands
    }
}

TEST(CharRange, ReadsCodesCharactersAndRanges) {
    std::vector<int> all(256);
    std::iota(all.begin(), all.end(), 0);
    // Results come back ascending and without duplicates, whatever the order typed: 0x46 is 70, so
    // "70-72,71,0x46" yields three codes. Leading zeros do not mean octal.
    const std::pair<std::string, std::vector<int>> accepted[] = {
        {"65", {65}},
        {"0x41", {65}},
        {"0X4a", {74}},
        {"A", {65}},
        {"A-D", {65, 66, 67, 68}},
        {"0x41-0x43,1,~", {1, 65, 66, 67, 126}},
        {"70-72,71,0x46", {70, 71, 72}},
        {"0-255", all},
        {"255", {255}},
        {"007", {7}},
        {"0-2", {0, 1, 2}},  // digits are numbers, not characters
        {"!-#", {33, 34, 35}},
    };
    for (const auto& [text, codes] : accepted) EXPECT_EQ(cli::parseCharRange(text), codes) << text;

    // Each of these must give nullopt, not a partial list: empty items, codes above 255, ranges
    // with a missing or third end, descending ranges, blanks, signs and anything outside ASCII. A
    // lone "-" is the separator, not a character.
    for (const char* text : {"", ",", "65,", ",65", "256", "0x100", "-1", "-", "A-", "-A", "Z-A", "0x", "0xG",
                             "AB", " ", "A B", "1.5", "65-66-67", "\u00E9", "--", "0x41-", "+5"})
        EXPECT_EQ(cli::parseCharRange(text), std::nullopt) << text;
}

}  // namespace
}  // namespace glyph
