// glyphoscope-cli run as a process, as a batch job would run it: each
// command, the failures and wrong usage of all of them; and the --chars
// RANGE syntax.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <memory>
#include <numeric>
#include <regex>
#include <sstream>

#include "base/hextext.h"
#include "cli/charrange.h"
#include "font/signature.h"
#include "formats/fontformat.h"
#include "render/fontsheet.h"
#include "testsupport/fontfile.h"
#include "testsupport/fontreaders.h"
#include "testsupport/freetypefont.h"
#include "testsupport/pngdecode.h"
#include "testsupport/processrun.h"
#include "testsupport/testfiles.h"
#include "testsupport/tosimage.h"

namespace glyph {
namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::fontFileOf;
using testsupport::TempDir;

// Runs the program in `cwd` with `args`, capturing both output streams.
testsupport::ProcessResult runCli(const std::filesystem::path& cwd, const std::vector<std::string>& args) {
    return testsupport::runProcess(GLYPHOSCOPE_CLI, args, cwd);
}

using testsupport::filesIn;
using testsupport::Image;
using testsupport::makeImage;

// The EmuTOS 8x8 system font shipped in tests/data: a font find lists.
Bytes shippedEmutos8x8() {
    std::ifstream shipped(std::string(GLYPHOSCOPE_SOURCE_DIR) + "/tests/data/emutos.8x8", std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(shipped), {}};
}

class CliTest : public ::testing::Test {
protected:
    TempDir dir;
    Image image = makeImage();
    std::string imagePath = dir.write("tos.img", image.bytes);
    TempDir work;  // the current directory of each run
};

TEST_F(CliTest, UsageErrorsExitWith2) {
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"draw", imagePath},
        {"scan"},
        {"scan", imagePath, "extra"},
        {"sheet", imagePath},
        {"sheet", imagePath, "--kind", "9x9"},
        {"sheet", imagePath, "--kind"},
        {"sheet", imagePath, "--kind", "8x8", "--scale", "0"},
        {"sheet", imagePath, "--kind", "8x8", "--scale", "2x"},
        {"sheet", imagePath, "--kind", "8x8", "--colour", "red"},
        {"sheet", imagePath, "--kind", "8x8", "--format", "psf"},
        {"extract", imagePath, "--kind", "8x8"},
        {"extract", imagePath, "--format", "psf"},
        {"extract", imagePath, "--kind", "8x8", "--format", "otf"},
        {"extract", imagePath, "--kind", "8x8", "--format", "psf", "--scale", "2"},
        {"extract", imagePath, "--kind", "8x8", "--format", "psf", "--chars", "A"},
        // A family name is 1 to 31 printable characters of UTF-8.
        {"extract", imagePath, "--kind", "8x8", "--format", "ttf", "--name", ""},
        {"extract", imagePath, "--kind", "8x8", "--format", "ttf", "--name", std::string(32, 'n')},
        {"extract", imagePath, "--kind", "8x8", "--format", "ttf", "--name", "tab\there"},
        {"extract", imagePath, "--kind", "8x8", "--format", "ttf", "--name", "bad \xFF byte"},
        {"sheet", imagePath, "--kind", "8x8", "--name", "Atari"},
        {"text", imagePath},
        {"text", imagePath, "--kind", "8x8", "--output", "x.txt"},
        {"text", imagePath, "--kind", "8x8", "--chars"},
        {"text", imagePath, "--kind", "8x8", "--chars", "Z-A"},
        // Offsets are hexadecimal file positions up to 2^63 - 1.
        {"sheet", imagePath, "--kind", "8x8", "--offset", "G"},
        {"sheet", imagePath, "--kind", "8x8", "--offset", "-5"},
        {"sheet", imagePath, "--kind", "8x8", "--offset", "1 2"},
        {"extract", imagePath, "--kind", "8x8", "--format", "psf", "--offset", "$1A2"},
        {"text", imagePath, "--kind", "8x8", "--offset", "1A2h"},
        {"text", imagePath, "--kind", "8x8", "--offset", "0x"},
        {"text", imagePath, "--kind", "8x8", "--offset", "8000000000000000"},
        {"text", imagePath, "--kind", "8x8", "--offset="},
        // An option is given once; options a command does not take are no file names.
        {"sheet", imagePath, "--kind", "gem", "--offset", "0"},
        // Kinds are spelled in full: a cell alone names no arrangement.
        {"sheet", imagePath, "--kind", "8x14", "--offset", "0"},
        {"sheet", imagePath, "--kind", "8x14-glyph", "--offset", "0"},
        {"sheet", imagePath, "--kind", "33x8-glyphs", "--offset", "0"},
        {"sheet", imagePath, "--kind", "8x8-glyphs-0", "--offset", "0"},
        {"sheet", imagePath, "--kind", "8x8-glyphs-96@65500", "--offset", "0"},
        {"sheet", imagePath, "--kind", "8x8", "--kind", "8x16"},
        {"sheet", imagePath, "--kind", "8x8", "--scale", "2", "--scale=3"},
        {"find", imagePath, "--kind", "8x8"},
        {"find", "-x", imagePath},
        {"scan", "--", imagePath, "extra"},
        // extract's format from --format or the output name, never two at odds.
        {"extract", imagePath, "--kind", "8x8", "--output", "font.txt"},
        {"extract", imagePath, "--kind", "8x8", "--output", "-"},
        {"extract", imagePath, "--kind", "8x8", "--format", "psf", "--output", "font.bdf"},
        {"extract", imagePath, "--kind", "8x8", "--format", "gem", "--output", "font.PSF"},
        {"text", imagePath, "--kind", "8x8", "--output", "-"},
    };
    for (const auto& args : wrong) {
        testsupport::ProcessResult run = runCli(work.path(), args);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(run.err.find("Usage: glyphoscope-cli"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(filesIn(work.path()), std::vector<std::string>{});

    testsupport::ProcessResult help = runCli(work.path(), {"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* part : {"scan FILE", "sheet FILE --kind KIND", "Examples:", "Exit status", "--version", "0x1A2",
                             "extract FILE --kind KIND", "--format FORMAT", "psf", "bdf", "gem",
                             "text FILE --kind KIND", "--chars RANGE", "0x41", "setfont"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
}

TEST_F(CliTest, ScanListsEveryMatchInOffsetOrder) {
    // An extra 8x8 pattern inside the 16x32 font's block.
    Bytes bytes = image.bytes;
    const Bytes sig8 = GetSignatureBySize(8);
    std::copy(sig8.begin(), sig8.end(), bytes.begin() + long(image.fontAt[3]) + 100);
    const std::string path = dir.write("overlap.img", bytes);

    const std::vector<SignatureMatch> expected = testsupport::plainSignatureScan(bytes);
    ASSERT_GE(expected.size(), 5u);
    std::string lines;
    for (const SignatureMatch& match : expected)
        lines += std::string(kFontKinds[match.kind].name) + " " + offsetHex(match.offset) + "\n";

    testsupport::ProcessResult run = runCli(work.path(), {"scan", path});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, lines);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("8x8 001A2\n"), std::string::npos);

    testsupport::ProcessResult none = runCli(work.path(), {"scan", dir.write("plain.bin", testsupport::makeFiller(4096))});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
}

// scan reads a file a piece at a time, passing over the holes of a sparse
// file: matches across the pieces' borders, and one whose leading zeros lie
// in a hole, are listed as a search of the whole file in memory lists them.
TEST_F(CliTest, ScanFindsMatchesAcrossPiecesAndHoles) {
    const int64_t mib = int64_t{1} << 20;
    const std::string path = (dir / "pieces.img").string();
    Bytes bytes(size_t(13 * mib), 0);
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(bytes.size())), 0);
    // Where each kind's signature starts: across the 4 MiB borders, and a
    // 16x32 one whose non-zero bytes begin a block after a hole.
    const std::pair<int64_t, size_t> planted[] = {
        {4 * mib - 2, 1}, {4 * mib - 35, 2}, {8 * mib - 62, 3}, {12 * mib - 61, 3}, {12 * mib + 5000, 0},
    };
    for (const auto& [at, kind] : planted) {
        const std::span<const uint8_t> signature = kFontKinds[kind].signature;
        std::copy(signature.begin(), signature.end(), bytes.begin() + at);
        // The leading zeros are not written: they stay a hole where a block holds no other bytes.
        const size_t zeros = size_t(std::find_if(signature.begin(), signature.end(), [](uint8_t b) { return b; }) -
                                    signature.begin());
        const size_t rest = signature.size() - zeros;
        ASSERT_EQ(::pwrite(fd, signature.data() + zeros, rest, at + int64_t(zeros)), ssize_t(rest));
    }
    ::close(fd);

    std::string lines;
    for (const SignatureMatch& match : testsupport::plainSignatureScan(bytes))
        lines += std::string(kFontKinds[match.kind].name) + " " + offsetHex(match.offset) + "\n";
    ASSERT_NE(lines.find("16x32 " + offsetHex(int32_t(12 * mib - 61)) + "\n"), std::string::npos);
    const testsupport::ProcessResult run = runCli(work.path(), {"scan", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, lines);
}

// The PNG's pixels against a sheet drawn here from the same bytes.
void expectPngShows(const std::filesystem::path& png, const Bytes& data, int height, int32_t offset, int scale) {
    TFontSymbols symbols;
    Bitmap sheet = DrawFont(fontKindOf(height).layout, offset, scale, data, symbols);
    testsupport::DecodedPng decoded = testsupport::decodePng(testsupport::readFile(png));
    ASSERT_EQ(decoded.header.width, uint32_t(sheet.width()));
    ASSERT_EQ(decoded.header.height, uint32_t(sheet.height()));
    EXPECT_TRUE(std::equal(decoded.pixels.begin(), decoded.pixels.end(), sheet.data()));
}

TEST_F(CliTest, SheetWritesThePng) {
    struct Case {
        std::vector<std::string> options;
        std::string fileName;  // as written and reported
        int height;
        int32_t offset;
        int scale;
    };
    const Case cases[] = {
        {{"--kind", "8x8"}, "font_8_001A2.png", 8, 0x1A2, 4},
        {{"--kind", "6x6"}, "font_6_" + offsetHex(int32_t(image.fontAt[0])) + ".png", 6, int32_t(image.fontAt[0]), 5},
        {{"--kind=8x16", "--scale=3"}, "font_16_" + offsetHex(int32_t(image.fontAt[2])) + ".png", 16,
         int32_t(image.fontAt[2]), 3},
        {{"--kind", "16x32", "--output", "big.png"}, "big.png", 32, int32_t(image.fontAt[3]), 1},
        {{"--kind", "8x8", "--offset", " 1a3 ", "--scale", "1"}, "font_8_001A3.png", 8, 0x1A3, 1},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.fileName);
        std::vector<std::string> args{"sheet", imagePath};
        args.insert(args.end(), t.options.begin(), t.options.end());
        testsupport::ProcessResult run = runCli(work.path(), args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "Saved as: " + t.fileName + "\n");
        EXPECT_EQ(run.err, "");
        expectPngShows(work / t.fileName, image.bytes, t.height, t.offset, t.scale);
        std::filesystem::remove(work / t.fileName);
    }
}

// A kind other than the four is named in full and needs its offset: the
// sheet is named by the kind, 16 glyphs to a row, drawn the default width.
TEST_F(CliTest, SheetOfAnyKindAtItsOffset) {
    TFontSymbols symbols;
    const Bitmap expected = DrawFont(glyphAfterGlyphLayout(8, 14, 128), 0x1A2, 4, image.bytes, symbols);
    testsupport::ProcessResult run = runCli(work.path(), {"sheet", imagePath, "--kind", "8x14-glyphs-128", "--offset", "1A2"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Saved as: font_8x14-glyphs-128_001A2.png\n");
    const testsupport::DecodedPng png = testsupport::decodePng(testsupport::readFile(work / "font_8x14-glyphs-128_001A2.png"));
    ASSERT_EQ(png.header.width, uint32_t(expected.width()));
    ASSERT_EQ(png.header.height, uint32_t(expected.height()));
    EXPECT_EQ(expected.height(), 8 * 14 * 4);  // 128 glyphs: 8 rows

    run = runCli(work.path(), {"sheet", imagePath, "--kind", "8x14-glyphs"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "8x14-glyphs fonts have no signature to find them by: give --offset\n");
    EXPECT_EQ(run.out, "");
}

TEST_F(CliTest, ExtractWritesTheFontFileUnderTheSheetsName) {
    struct Case {
        std::vector<std::string> options;
        std::string fileName;
        size_t kind;
        int32_t offset;
        std::string format;
    };
    const auto at = [this](size_t kind) { return int32_t(image.fontAt[kind]); };
    const Case cases[] = {
        {{"--kind", "8x8", "--format", "psf"}, "font_8_001A2.psf", 1, 0x1A2, "psf"},
        {{"--kind=6x6", "--format=bdf"}, "font_6_" + offsetHex(at(0)) + ".bdf", 0, at(0),
         "bdf"},
        {{"--format", "gem", "--kind", "8x16"}, "font_16_" + offsetHex(at(2)) + ".fnt", 2, at(2),
         "gem"},
        {{"--kind", "16x32", "--format", "psf", "--output", "big.psf"}, "big.psf", 3, at(3), "psf"},
        {{"--kind", "8x8", "--offset", "1a3", "--format", "gem"}, "font_8_001A3.fnt", 1, 0x1A3, "gem"},
        {{"--kind", "6x6", "--offset", "0X0001a2", "--output", "six.BDF"}, "six.BDF", 0, 0x1A2, "bdf"},
        {{"--kind", "8x8", "--output", "eight.fnt"}, "eight.fnt", 1, 0x1A2, "gem"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.fileName);
        std::vector<std::string> args{"extract", imagePath};
        args.insert(args.end(), t.options.begin(), t.options.end());
        const testsupport::ProcessResult run = runCli(work.path(), args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "Saved as: " + t.fileName + "\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(filesIn(work.path()), std::vector<std::string>{t.fileName});
        EXPECT_EQ(testsupport::readFile(work / t.fileName), fontFileOf(image.bytes, kFontKinds[t.kind], t.offset, t.format, imagePath, t.offset));
        std::filesystem::remove(work / t.fileName);
    }
}

// Debian's fontconfig refuses bitmap-only fonts (70-no-bitmaps.conf), so GTK
// and Pango programs pass over an OTB unless told otherwise. In a private
// fontconfig that holds Debian's rule, extract says so on standard error
// with the lines of the file that accepts the family; those very lines,
// saved where the note says, make fontconfig take the font and Pango draw
// text with it, each glyph's bits exactly. Without them Pango draws
// something else. The TrueType font needs no such file and is drawn as
// exactly, at the cell's size and twice it, smoothed or not.
TEST_F(CliTest, AnOtbThatFontconfigRefusesComesWithTheFixThatMakesPangoUseIt) {
    const std::filesystem::path rule = "/usr/share/fontconfig/conf.avail/70-no-bitmaps.conf";
    ASSERT_TRUE(std::filesystem::exists(rule)) << rule << ": run scripts/setup.sh (package fontconfig-config)";
    if (!testsupport::findProgram("pango-view")) GTEST_SKIP() << "pango-view is not installed (package pango1.0-tools)";
    TempDir fc;
    std::filesystem::create_directories(fc / "fonts");
    std::filesystem::create_directories(fc / "conf.d");
    const std::string config =
        fc.write("fonts.conf", [&] {
            const std::string text = "<fontconfig><dir>" + (fc / "fonts").string() + "</dir><cachedir>" + (fc / "cache").string() +
                                     "</cachedir><include>" + rule.string() + "</include><include ignore_missing=\"yes\">" +
                                     (fc / "conf.d").string() + "</include></fontconfig>";
            return Bytes(text.begin(), text.end());
        }());
    auto withConfig = [&](const std::string& program, const std::vector<std::string>& args) {
        return testsupport::runProcess(program, args, work.path(), [&] { ::setenv("FONTCONFIG_FILE", config.c_str(), 1); });
    };
    const std::string otb = (fc / "fonts" / "tos.otb").string();
    const std::vector<std::string> extract = {"extract", imagePath, "--kind", "8x16", "--offset",
                                              offsetHex(int32_t(image.fontAt[2])), "--format", "otb",
                                              "--name", "Glyphoscope Test", "--output", otb};
    const std::string text = "Hello, ST 0123";
    // The text as Pango draws it in `family` at `factor` times the cell's size.
    auto drawn = [&](const std::string& family, int factor, bool smoothed) {
        const testsupport::ProcessResult pango = withConfig(
            "pango-view", {"--no-display", "--font=" + family + " " + std::to_string(16 * factor) + "px", "--text=" + text,
                           "--dpi=72", "--margin=0", smoothed ? "--antialias=gray" : "--antialias=none", "-o",
                           (work / "text.png").string()});
        EXPECT_EQ(pango.status, 0) << pango.err;
        return testsupport::decodePng(testsupport::readFile(work / "text.png"));
    };
    // Whether the picture is the text in the font's glyphs, each font pixel
    // `factor` × `factor` screen pixels, pure black where a bit is set and
    // pure white elsewhere.
    const TFontSymbols glyphs = testsupport::glyphsOf(
        kFontKinds[2], Bytes(image.bytes.begin() + long(image.fontAt[2]), image.bytes.begin() + long(image.fontAt[2]) + 4096));
    auto isTheText = [&](const testsupport::DecodedPng& png, int factor = 1) {
        if (png.header.width != size_t(8 * factor) * text.size() || png.header.height != uint32_t(16 * factor)) return false;
        for (size_t y = 0; y < png.header.height; ++y)
            for (size_t x = 0; x < png.header.width; ++x) {
                const uint8_t* pixel = &png.pixels[(y * png.header.width + x) * 3];
                const bool ink = glyphs[size_t(uint8_t(text[x / size_t(8 * factor)]))][y / size_t(factor)][x % size_t(8 * factor) / size_t(factor)];
                for (int channel = 0; channel < 3; ++channel)
                    if (pixel[channel] != (ink ? 0 : 255)) return false;
            }
        return true;
    };

    const testsupport::ProcessResult refused = withConfig(GLYPHOSCOPE_CLI, extract);
    ASSERT_EQ(refused.status, 0) << refused.err;
    EXPECT_NE(refused.err.find("Note: fontconfig here refuses bitmap-only fonts"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("\"Glyphoscope Test\" from " + otb), std::string::npos) << refused.err;
    EXPECT_FALSE(isTheText(drawn("Glyphoscope Test", 1, false)));

    const size_t from = refused.err.find("<?xml"), to = refused.err.find("</fontconfig>");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << refused.err;
    const std::string fix = refused.err.substr(from, to + std::string("</fontconfig>").size() - from);
    fc.write("conf.d/50-accept-bitmap-fonts.conf", Bytes(fix.begin(), fix.end()));
    const testsupport::ProcessResult accepted = withConfig(GLYPHOSCOPE_CLI, extract);
    EXPECT_EQ(accepted.status, 0);
    EXPECT_EQ(accepted.err, "");
    EXPECT_TRUE(isTheText(drawn("Glyphoscope Test", 1, false)));

    // The TrueType font, which no rule refuses: exact at the cell's size and
    // twice it, smoothed or not, as GTK programs draw it.
    std::vector<std::string> trueType = extract;
    trueType[7] = "ttf", trueType[9] = "Glyphoscope Outlines", trueType[11] = (fc / "fonts" / "tos.ttf").string();
    const testsupport::ProcessResult outlines = withConfig(GLYPHOSCOPE_CLI, trueType);
    EXPECT_EQ(outlines.status, 0);
    EXPECT_EQ(outlines.err, "");
    for (const int factor : {1, 2})
        for (const bool smoothed : {false, true})
            EXPECT_TRUE(isTheText(drawn("Glyphoscope Outlines", factor, smoothed), factor)) << factor << (smoothed ? " smoothed" : "");
}

// --vga9: an 8-wide font in code page 437 in the 9-dot cell of VGA text
// mode, in every format that writes cells, read back by the readers here
// and by FreeType: the ninth column repeats the eighth for the line-drawing
// characters C0-DF and is blank for the others. A kind that is not 8 wide
// glyph after glyph is refused.
TEST_F(CliTest, Vga9DrawsTheNinthColumnAsVgaTextModeDoes) {
    const Bytes vga16 = testsupport::readFile(std::string(GLYPHOSCOPE_SOURCE_DIR) + "/tests/data/vga16.cp437");
    ASSERT_EQ(vga16.size(), 4096u);
    Bytes rom(0x1001);
    rom.insert(rom.end(), vga16.begin(), vga16.end());
    const std::string romPath = dir.write("vga.rom", rom);
    auto expected = [&](int g, int r, int x) {
        const int column = x < 8 ? x : g >= 0xC0 && g <= 0xDF ? 7 : -1;
        return column >= 0 && (vga16[size_t(g * 16 + r)] >> (7 - column) & 1);
    };
    // Every pixel of the 256 glyphs, 9 wide, as `pixel` reads them.
    auto expectNineDots = [&](const std::string& format, const std::function<int(int, int, int)>& pixel) {
        int wrong = 0;
        for (int g = 0; g < 256; ++g)
            for (int r = 0; r < 16; ++r)
                for (int x = 0; x < 9; ++x) wrong += bool(pixel(g, r, x)) != expected(g, r, x);
        EXPECT_EQ(wrong, 0) << format;
    };
    for (const std::string format : {"psf", "gem", "ttf", "woff2", "otb"}) {
        SCOPED_TRACE(format);
        const std::string out = (work / ("vga9." + format)).string();
        const testsupport::ProcessResult run =
            runCli(work.path(), {"extract", romPath, "--kind", "8x16-glyphs", "--offset", "1001", "--vga9", "--format", format, "--output", out});
        ASSERT_EQ(run.status, 0) << run.err;
        const Bytes file = testsupport::readFile(out);
        if (format == "psf") {
            const testsupport::PsfFont psf = testsupport::readPsf(file);
            EXPECT_EQ(psf.width, 9u);
            expectNineDots(format, [&](int g, int r, int x) { return psf.pixel(g, r, x); });
        } else if (format == "gem") {
            const testsupport::GemFont gem = testsupport::readGem(file);
            EXPECT_EQ(gem.maxCellWidth, 9);
            expectNineDots(format, [&](int g, int r, int x) { return gem.pixel(g, r, x); });
        } else {
            const testsupport::FreeTypeFont drawn = testsupport::drawWithFreeType(file, testsupport::FreeTypeMode::Monochrome, 16);
            EXPECT_EQ(drawn.width, 9);
            EXPECT_EQ(drawn.greyPixels, 0);
            // Glyph id g + 1 is the font's glyph g, after .notdef.
            expectNineDots(format, [&](int g, int r, int x) { return drawn.glyphs[size_t(g + 1)][size_t(r)][size_t(x)]; });
        }
    }
    for (const char* kind : {"8x16", "16x32-glyphs", "8x16-lines"}) {
        const testsupport::ProcessResult refused =
            runCli(work.path(), {"extract", romPath, "--kind", kind, "--offset", "1001", "--vga9", "--format", "psf"});
        EXPECT_EQ(refused.status, 2) << kind;
        EXPECT_NE(refused.err.find("--vga9 is for fonts 8 wide stored glyph after glyph in code page 437"), std::string::npos)
            << refused.err;
    }
    EXPECT_EQ(filesIn(work.path()).size(), 5u);
}

// --aspect W:H: each font pixel a block W wide and H high in the fonts for
// square-pixel screens, outlines and strike alike, so that FreeType at H
// times the cell's pixel size draws every glyph's bits as such blocks; the
// family says so. The formats of the machine's own pixels, a cell too
// large for a font file and a malformed aspect are refused.
TEST_F(CliTest, AspectDrawsEachPixelAsABlockOfThatShape) {
    const size_t at = image.fontAt[1];  // the 8x8 font
    const TFontSymbols glyphs =
        testsupport::glyphsOf(kFontKinds[1], Bytes(image.bytes.begin() + long(at), image.bytes.begin() + long(at) + 2048));
    struct Case {
        std::string aspect;
        int across, down;
    };
    for (const Case& c : {Case{"1:2", 1, 2}, Case{"10:12", 5, 6}, Case{"2:1", 2, 1}}) {
        for (const std::string format : {"ttf", "woff2", "otb"}) {
            SCOPED_TRACE(format + " at " + c.aspect);
            const std::string out = (work / ("aspect." + format)).string();
            const testsupport::ProcessResult run = runCli(
                work.path(), {"extract", imagePath, "--kind", "8x8", "--offset", offsetHex(int32_t(at)), "--aspect", c.aspect, "--output", out});
            ASSERT_EQ(run.status, 0) << run.err;
            const Bytes file = testsupport::readFile(out);
            for (const bool outlinesOnly : {false, true}) {
                if (outlinesOnly && format == "otb") continue;
                const testsupport::FreeTypeFont drawn =
                    testsupport::drawWithFreeType(file, testsupport::FreeTypeMode::Hinted, 8 * c.down, outlinesOnly);
                EXPECT_EQ(drawn.family, "8x8 tos.img " + std::to_string(c.across) + ":" + std::to_string(c.down));
                EXPECT_EQ(drawn.strikes, std::vector<int>{8 * c.down});
                EXPECT_EQ(drawn.glyphsFromStrike, outlinesOnly ? 0 : 257);
                ASSERT_EQ(drawn.width, 8 * c.across);
                ASSERT_EQ(drawn.height, 8 * c.down);
                EXPECT_EQ(drawn.greyPixels, 0);
                int wrong = 0;
                for (size_t g = 0; g < 256; ++g)
                    for (int y = 0; y < drawn.height; ++y)
                        for (int x = 0; x < drawn.width; ++x)
                            wrong += drawn.glyphs[g + 1][size_t(y)][size_t(x)] != glyphs[g][size_t(y / c.down)][size_t(x / c.across)];
                EXPECT_EQ(wrong, 0) << (outlinesOnly ? "outlines" : "strike");
            }
        }
    }
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--aspect", "1:2", "--format", "psf"}, "--aspect is for the fonts of today's square-pixel screens (ttf, otb, woff2, html): psf"},
        {{"--aspect", "1:8", "--format", "ttf", "--kind", "16x32"}, "--aspect 1:8 makes the cell 16x256 pixels"},
        {{"--aspect", "1:9", "--format", "ttf"}, "--aspect needs a pixel's width and height as W:H, each 1 to 8"},
        {{"--aspect", "1:0", "--format", "ttf"}, "--aspect needs"},
        {{"--aspect", "12", "--format", "ttf"}, "--aspect needs"},
        {{"--strikes", "2", "--format", "bdf"}, "--strikes is for the formats that carry bitmap strikes (ttf, otb, woff2, html), not bdf"},
        {{"--strikes", "5", "--format", "ttf"}, "--strikes needs a whole number from 1 to 4"},
        {{"--strikes", "2", "--aspect", "1:4", "--format", "otb", "--kind", "16x32"}, "makes the largest strike 32x256 pixels"},
    };
    for (const auto& [options, message] : refused) {
        std::vector<std::string> args = {"extract", imagePath, "--output", "x"};
        args.insert(args.end(), options.begin(), options.end());
        if (std::find(options.begin(), options.end(), "--kind") == options.end()) args.insert(args.end(), {"--kind", "8x8"});
        const testsupport::ProcessResult run = runCli(work.path(), args);
        EXPECT_EQ(run.status, 2) << message;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
}

// --name names the family in every format that has one, in each format's
// own way; without it the family is the kind and the input's file name.
// The sfnt fonts are read by FreeType, which gives names in ASCII (sfnt_test
// has fontconfig read names beyond it); the WOFF2 encoder says nothing on
// standard error.
TEST_F(CliTest, ExtractNamesTheFamily) {
    const std::string thirtyOne = "\u00C4tari ST \u263A " + std::string(20, 'x');  // 31 characters, more bytes
    struct Case {
        std::string format;
        std::vector<std::string> name;
        std::string family;  // as the format holds it
    };
    const Case cases[] = {
        {"ttf", {}, "8x8 tos.img"},
        {"ttf", {"--name", "Atari ST"}, "Atari ST"},
        {"woff2", {"--name", std::string(31, 'W')}, std::string(31, 'W')},
        {"otb", {"--name=Atari ST"}, "Atari ST"},
        {"bdf", {}, "\"8x8 tos.img\""},
        {"bdf", {"--name", "Say \"hi\""}, "\"Say \"\"hi\"\"\""},
        {"bdf", {"--name", thirtyOne}, "\"" + thirtyOne + "\""},
        {"bdf", {"--name", "Dash-Star*Ask?"}, "\"Dash-Star*Ask?\""},
        {"gem", {}, "8x8 tos.img"},
        {"gem", {"--name", "\u00C4tari \u263A"}, "\x8Etari ?"},  // in the Atari character set
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.format + " " + ::testing::PrintToString(t.name));
        std::vector<std::string> args{"extract", imagePath, "--kind", "8x8", "--format", t.format, "--output", "-"};
        args.insert(args.end(), t.name.begin(), t.name.end());
        const testsupport::ProcessResult run = runCli(work.path(), args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const Bytes file(run.out.begin(), run.out.end());
        if (t.format == "bdf") {
            const testsupport::BdfFont bdf = testsupport::readBdf(run.out);
            EXPECT_EQ(bdf.properties.at("FAMILY_NAME"), t.family);
            // The XLFD keeps its 14 fields: the family's dashes (and wildcards) are no separators there.
            const std::string xlfd = bdf.header.at("FONT");
            EXPECT_EQ(std::count(xlfd.begin(), xlfd.end(), '-'), 14) << xlfd;
            EXPECT_EQ(xlfd.find_first_of("*?"), std::string::npos) << xlfd;
        } else if (t.format == "gem") {
            EXPECT_EQ(testsupport::readGem(file).faceName, t.family);
        } else {
            EXPECT_EQ(testsupport::drawWithFreeType(file, testsupport::FreeTypeMode::Hinted).family, t.family);
        }
    }
}

// A sparse file of `size` bytes holding `bytes` at `at`: a file of any size
// that takes no room.
std::string sparseFileWith(const TempDir& dir, const std::string& name, int64_t size, int64_t at, const Bytes& bytes) {
    const std::string path = (dir / name).string();
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, size), 0);
    EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), ssize_t(bytes.size()));
    ::close(fd);
    return path;
}

// On the command line an offset is a plain position in a file of any size,
// as find prints it: a font past 4 GiB is found by its signature, drawn,
// extracted and printed by every command, and find lists it; the file's
// holes are passed over, not read.
TEST_F(CliTest, FontsPastFourGibibytesWorkWithEveryCommand) {
    const FontKind& kind = kFontKinds[1];
    const Bytes font = shippedEmutos8x8();  // signature and all
    ASSERT_EQ(font.size(), 2048u);
    const int64_t at = (int64_t{1} << 32) + 1;
    const std::string path = sparseFileWith(dir, "big.img", at + int64_t(font.size()) + 100, at, font);
    const std::string name = "font_8_100000001";

    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string file;   // written, and shows `font`
        std::string format;  // of the file, if not a PNG
    };
    const Case cases[] = {
        {{"sheet", path, "--kind", "8x8"}, "Saved as: " + name + ".png\n", name + ".png", "psf"},
        {{"sheet", path, "--kind", "8x8", "--offset", "100000001", "--scale", "1"}, "Saved as: " + name + ".png\n",
         name + ".png", "psf"},
        {{"extract", path, "--kind", "8x8", "--offset", "0x100000001", "--format", "bdf"},
         "Saved as: " + name + ".bdf\n", name + ".bdf", "bdf"},
        {{"text", path, "--kind", "8x8", "--offset", "100000001", "--chars", "A"}, "", "", "psf"},
        {{"find", path}, "8x8 100000001 signature\n", "", "psf"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(::testing::PrintToString(t.args));
        const testsupport::ProcessResult run = runCli(work.path(), t.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        if (t.file.empty()) {
            if (t.out.empty()) EXPECT_EQ(run.out.rfind("41 A\n", 0), 0u) << run.out;
            else EXPECT_EQ(run.out, t.out);
            continue;
        }
        EXPECT_EQ(run.out, t.out);
        if (t.file.ends_with(".png")) {
            const bool scaled = t.args.size() > 4;
            expectPngShows(work / t.file, font, 8, 0, scaled ? 1 : kind.look.initialScale);
        } else {
            EXPECT_EQ(testsupport::readFile(work / t.file), fontFileOf(font, kind, 0, t.format, path, at));
        }
        std::filesystem::remove(work / t.file);
    }
}

// An offset where the file holds no byte of the font is an error that
// names the offset and the file's size; a font the file's end cuts short is
// drawn with what there is, and a warning says how much is missing.
TEST_F(CliTest, OffsetsAtAndPastTheEndOfTheFile) {
    const int64_t size = int64_t(image.bytes.size());
    const std::string sizeText = " is past the end of the file (" + std::to_string(size) + " bytes)\n";
    const std::string last = hexText(int32_t(size - 1), 5);
    struct Case {
        std::string offset;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {hexText(int32_t(size), 5), 1, "Offset " + hexText(int32_t(size), 5) + sizeText},
        {"FFFFFF", 1, "Offset FFFFFF" + sizeText},
        {"7FFFFFFF", 1, "Offset 7FFFFFFF" + sizeText},
        {"FFFFFFFF", 1, "Offset FFFFFFFF" + sizeText},
        {"7FFFFFFFFFFFFFFF", 1, "Offset 7FFFFFFFFFFFFFFF" + sizeText},
        {last, 0,
         "Warning: the file ends inside the font: the last 2047 of its 2048 bytes are missing and drawn blank\n"},
    };
    for (const Case& t : cases) {
        for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
                 {"sheet"}, {"extract", "--format", "psf"}, {"text", "--chars", "A"}}) {
            args.insert(args.begin() + 1, {imagePath, "--kind", "8x8", "--offset", t.offset});
            SCOPED_TRACE(::testing::PrintToString(args));
            const testsupport::ProcessResult run = runCli(work.path(), args);
            EXPECT_EQ(run.status, t.status);
            EXPECT_EQ(run.err, t.err);
            if (t.status != 0) {
                EXPECT_EQ(run.out, "");
                EXPECT_EQ(filesIn(work.path()), std::vector<std::string>{});
            } else if (args[0] != "text") {
                const std::string file = "font_8_" + last + (args[0] == "sheet" ? ".png" : ".psf");
                EXPECT_EQ(run.out, "Saved as: " + file + "\n");
                if (args[0] == "sheet") expectPngShows(work / file, image.bytes, 8, int32_t(size - 1), 4);
                std::filesystem::remove(work / file);
            }
        }
    }
}

// `--output -` writes the very bytes the file would get to standard output,
// and nothing else; `--` lets a file name start with a dash.
TEST_F(CliTest, StandardOutputAndNamesAfterTheOptions) {
    const std::string dashed = dir.write("-tos.img", image.bytes);
    for (const std::string format : {"psf", "png"}) {
        SCOPED_TRACE(format);
        const std::string command = format == "png" ? "sheet" : "extract";
        std::vector<std::string> options = {"--kind", "8x16"};
        if (format == "psf") options.insert(options.end(), {"--format", "psf"});
        std::vector<std::string> toFile = {command, imagePath};
        toFile.insert(toFile.end(), options.begin(), options.end());
        ASSERT_EQ(runCli(work.path(), toFile).status, 0);
        const std::string saved = "font_16_" + offsetHex(int32_t(image.fontAt[2])) + "." + format;
        const Bytes expected = testsupport::readFile(work / saved);
        std::filesystem::remove(work / saved);

        std::vector<std::string> toOutput = {command};
        toOutput.insert(toOutput.end(), options.begin(), options.end());
        toOutput.insert(toOutput.end(), {"--output", "-", "--", dashed});
        const testsupport::ProcessResult run = runCli(work.path(), toOutput);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(Bytes(run.out.begin(), run.out.end()), expected);
        EXPECT_EQ(filesIn(work.path()), std::vector<std::string>{});
    }
    const testsupport::ProcessResult scan = runCli(work.path(), {"scan", "--", dashed});
    EXPECT_EQ(scan.status, 0) << scan.err;
    EXPECT_NE(scan.out.find("8x8 001A2\n"), std::string::npos);
}

// Bad input, the same for every face, is in the bad-input suite, a target
// that cannot be written in the bad-save suite; here what only the sheet
// command has.
TEST_F(CliTest, FailuresPrintTheTextAndWriteNothing) {
    const std::string plain = dir.write("plain.bin", testsupport::makeFiller(3000));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"sheet", plain, "--kind", "8x8", "--offset", "0", "--scale", "20000000"}, "Integer overflow"},
        {{"sheet", plain, "--kind", "8x8", "--offset", "0", "--scale", "3000"}, "Out of memory"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(::testing::PrintToString(t.args));
        testsupport::ProcessResult run = runCli(work.path(), t.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, t.err + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(filesIn(work.path()), std::vector<std::string>{});
    }
}

// Standard output that cannot take what is written: /dev/full, or no
// descriptor at all. The command fails with the reason instead of exiting 0.
void stdoutToFull() {
    const int full = open("/dev/full", O_WRONLY);
    if (full < 0 || dup2(full, 1) < 0) _exit(126);
    close(full);
}
void stdoutClosed() { close(1); }

TEST_F(CliTest, OutputThatCannotBeWrittenFailsWithItsReason) {
    Bytes many;
    for (int i = 0; i < 100000; ++i) {
        const Bytes sig8 = GetSignatureBySize(8);
        many.insert(many.end(), sig8.begin(), sig8.end());
    }
    const std::string manyPath = dir.write("many.img", many);
    const std::string fontPath = dir.write("emutos.8x8", shippedEmutos8x8());
    const std::string noSpace = "Stream write error: No space left on device\n";
    struct Case {
        std::vector<std::string> args;
        testsupport::BeforeExec stdoutTo;
        std::string err;
    };
    const Case cases[] = {
        {{"scan", imagePath}, stdoutToFull, noSpace},
        {{"scan", manyPath}, stdoutToFull, noSpace},  // more than one buffer: the search stops
        {{"scan", imagePath}, stdoutClosed, "Stream write error: Bad file descriptor\n"},
        {{"text", imagePath, "--kind", "8x8", "--chars", "A-C"}, stdoutToFull, noSpace},
        {{"find", fontPath}, stdoutToFull, noSpace},
        {{"find", fontPath, manyPath}, stdoutToFull, noSpace},  // the search stops, the second file is not read
        {{"--help"}, stdoutToFull, noSpace},
        // The sheet is written, but its report is lost: that fails too.
        {{"sheet", imagePath, "--kind", "8x8"}, stdoutToFull, noSpace},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(::testing::PrintToString(t.args));
        const testsupport::ProcessResult run = testsupport::runProcess(GLYPHOSCOPE_CLI, t.args, work.path(), t.stdoutTo);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, t.err);
    }
    EXPECT_EQ(filesIn(work.path()), std::vector<std::string>{"font_8_001A2.png"});
}

// find's lines go out as they are found: the first file's line reaches a
// pipe while a large file is still searched, and once the reader has gone
// the run ends at once by SIGPIPE, as other tools end, with no message.
TEST_F(CliTest, FindLinesGoOutAtOnceAndAClosedPipeEndsTheRun) {
    const Bytes font = shippedEmutos8x8();
    ASSERT_EQ(font.size(), 2048u);
    const std::string fontPath = dir.write("emutos.8x8", font);
    // A gibibyte of zeros with a byte set every 128 KiB: no hole to pass
    // over, nothing found, seconds of searching; yet it takes no room.
    const std::string largePath = sparseFileWith(dir, "large.bin", int64_t{1} << 30, 0, Bytes{1});
    {
        const int fd = ::open(largePath.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        for (int64_t at = 0; at < (int64_t{1} << 30); at += 128 << 10) ASSERT_EQ(::pwrite(fd, "\x01", 1, at), 1);
        ::close(fd);
    }
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    testsupport::StartedProcess find(GLYPHOSCOPE_CLI, {"find", fontPath, largePath}, work.path(), [&] {
        if (::dup2(pipeFds[1], 1) < 0) ::_exit(126);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
    });
    ::close(pipeFds[1]);
    std::string first;
    char c;
    while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') first += c;
    ::close(pipeFds[0]);  // as head -1 does
    EXPECT_EQ(first, fontPath + ": 8x8 00000 signature");
    const testsupport::ProcessResult run = find.wait();
    EXPECT_EQ(run.signal, SIGPIPE) << run.status << run.err;
    EXPECT_EQ(run.err, "");
}

// A file name holding line breaks, escape sequences or bytes that are not
// UTF-8 reaches the terminal escaped; the file itself gets the name as given.
TEST_F(CliTest, FileNamesArePrintedWithControlCharactersEscaped) {
    const std::string name = "a\nb\x1B[2J\xE9.png";
    const std::string shown = "a\\nb\\x1B[2J\\xE9.png";
    testsupport::ProcessResult run = runCli(work.path(), {"sheet", imagePath, "--kind", "8x8", "--output", name});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Saved as: " + shown + "\n");
    EXPECT_EQ(filesIn(work.path()), std::vector<std::string>{name});

    run = runCli(work.path(), {"extract", imagePath, "--kind", "8x8", "--format", "bdf", "--output", name + ".bdf"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Saved as: " + shown + ".bdf\n");

    run = runCli(work.path(), {"sheet", imagePath, "--kind", "8x8", "--output", "no\tsuch/" + name});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Cannot create file \"" + work.path().string() + "/no\\tsuch/" + shown +
                           "\". No such file or directory\n");

    // A file another process holds exclusively cannot be opened; its name is
    // in the message.
    const std::string input = dir.write(name, image.bytes);
    const int held = open(input.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    run = runCli(work.path(), {"scan", input});
    close(held);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Cannot open file \"" + dir.path().string() + "/" + shown +
                           "\". Resource temporarily unavailable\n");
}

// Readers share the file: several runs reading it at once all succeed.
TEST_F(CliTest, RunsReadingTheSameFileAtOnceAllSucceed) {
    Bytes large = testsupport::makeFiller(16 << 20);
    const Bytes font = testsupport::makeFont(kFontKinds[1], 3);
    std::copy(font.begin(), font.end(), large.begin() + 0x1000);
    const std::string path = dir.write("large.img", large);
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<testsupport::StartedProcess>> runs;
        for (int i = 0; i < 4; ++i)
            runs.push_back(std::make_unique<testsupport::StartedProcess>(GLYPHOSCOPE_CLI,
                                                                     std::vector<std::string>{"scan", path}, work.path()));
        for (auto& started : runs) {
            const testsupport::ProcessResult run = started->wait();
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, "8x8 01000\n");
        }
    }
}

// ------------------------------------------------------------ text

// An 8x8 font whose A is drawn by hand and whose B is solid.
Bytes fontWithKnownGlyphs() {
    const FontKind& kind = kFontKinds[1];
    Bytes font = testsupport::makeFont(kind, 5);
    const uint8_t letterA[8] = {0x18, 0x3C, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x00};
    for (int row = 0; row < 8; ++row) {
        font[size_t(row * kind.layout.bytesPerRow + 'A')] = letterA[row];
        font[size_t(row * kind.layout.bytesPerRow + 'B')] = 0xFF;
    }
    return font;
}

TEST(TextCommand, DrawsTwoPixelRowsPerLineUnderTheCode) {
    TempDir dir;
    const std::string path = dir.write("font.bin", fontWithKnownGlyphs());
    const testsupport::ProcessResult run = runCli(dir.path(), {"text", path, "--kind", "8x8", "--chars", "A-B"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "41 A      42 B\n"
              "  \u2584\u2588\u2588\u2584    \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\n"
              " \u2588\u2588  \u2588\u2588   \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\n"
              " \u2588\u2588\u2580\u2580\u2588\u2588   \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\n"
              " \u2580\u2580  \u2580\u2580   \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\n");
}

// The heading lines of `text`: those that start with a code.
std::vector<std::string> headings(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, std::regex("^[0-9A-F]{2}( |$)"))) found.push_back(line);
    return found;
}

// Codes are the font's own: a set of 96 from the space draws A as its glyph
// 33; codes it lacks are left out, and a range with none of its codes fails.
TEST(TextCommand, DrawsTheCodesOfFontsThatStartElsewhere) {
    TempDir dir;
    const Bytes font = fontWithKnownGlyphs();
    Bytes fromSpace(96 * 8);
    for (int g = 0; g < 96; ++g)
        for (int r = 0; r < 8; ++r) fromSpace[size_t(g * 8 + r)] = font[size_t(r * 256 + 32 + g)];
    const std::string path = dir.write("font.bin", fromSpace);
    const testsupport::ProcessResult tos = runCli(dir.path(), {"text", dir.write("tos.bin", font), "--kind", "8x8", "--chars", "@-B"});
    testsupport::ProcessResult run =
        runCli(dir.path(), {"text", path, "--kind", "8x8-glyphs-96@32", "--offset", "0", "--chars", "0-0x42"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(run.out.rfind("\n\n") + 2), tos.out);  // the last band: @, A and B
    EXPECT_EQ(run.out.substr(0, 2), "20");

    run = runCli(dir.path(), {"text", path, "--kind", "8x8-glyphs-96@32", "--offset", "0", "--chars", "0x80-0xFF"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "The font has none of the characters of --chars: its codes are 20 to 7F\n");
    EXPECT_EQ(run.out, "");

    run = runCli(dir.path(), {"text", path, "--kind", "1x1-lines-1", "--offset", "0"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 3), "00\n");
}

TEST(TextCommand, FillsBandsOfEightyColumns) {
    const Image image = makeImage();
    TempDir dir;
    const std::string path = dir.write("tos.img", image.bytes);
    struct Case {
        std::string kind, chars;
        std::vector<std::string> headings;
    };
    const Case cases[] = {
        // Six-pixel glyphs under four-column headings: ten to a band; the
        // Atari's pictures, the clock a wide character of two columns.
        {"6x6", "0-10",
         {"00      01 \u21E7    02 \u21E9    03 \u21E8    04 \u21E6    05 \U0001FBBD    06 \U0001FBBE    07 \U0001FBBF    08 "
          "\u2713    09 \U0001F552",
          "0A \U0001F514"}},
        // Private-use pictures are not printed.
        {"6x6", "0x0D-0x0F", {"0D \u240D    0E      0F"}},
        {"8x16", "0x7E-0x82", {"7E ~      7F \u2302      80 \u00C7      81 \u00FC      82 \u00E9"}},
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
        const size_t height = size_t(fontKindByName(t.kind)->layout.height);
        EXPECT_EQ(lineCount, bands * (1 + height / 2) + (bands - 1));  // a blank line between bands
    }
}

TEST(CharRange, ReadsCodesCharactersAndRanges) {
    std::vector<int> all(256);
    std::iota(all.begin(), all.end(), 0);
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
        {"0x1FF,65535", {511, 65535}},  // fonts of more than 256 glyphs
        {"007", {7}},
        {"0-2", {0, 1, 2}},  // digits are numbers, not characters
        {"!-#", {33, 34, 35}},
    };
    for (const auto& [text, codes] : accepted) EXPECT_EQ(cli::parseCharRange(text), codes) << text;

    for (const char* text : {"", ",", "65,", ",65", "65536", "0x10000", "-1", "-", "A-", "-A", "Z-A", "0x", "0xG",
                             "AB", " ", "A B", "1.5", "65-66-67", "\u00E9", "--", "0x41-", "+5"})
        EXPECT_EQ(cli::parseCharRange(text), std::nullopt) << text;
}

}  // namespace
}  // namespace glyph
