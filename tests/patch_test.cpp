// patch, run as a user runs it: the round trip through every format it
// reads, Debian's console fonts and X11's BDF fonts put where their
// characters are (checked against readers written here), sheets painted on
// by another image library (PIL), --fit, the ROM checksums, and bad input
// that must leave no file behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "charsets/charactermap.h"
#include "font/fontkind.h"
#include "font/glyphs.h"
#include "font/kindname.h"
#include "formats/fontformat.h"
#include "patch/romchecksums.h"
#include "testsupport/fontreaders.h"
#include "testsupport/processrun.h"
#include "testsupport/testfiles.h"
#include "testsupport/tosimage.h"

namespace glyph {
namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::ProcessResult;
using testsupport::TempDir;

const fs::path kConsoleFonts = "/usr/share/consolefonts";
const fs::path kX11Fonts = "/usr/share/fonts/X11/misc";
constexpr int64_t kPcFontAt = 0x1000;

ProcessResult cli(const TempDir& dir, const std::vector<std::string>& args) {
    return testsupport::runProcess(GLYPHOSCOPE_CLI, args, dir.path());
}

Layout kindOf(const std::string& name) {
    const ParsedKind parsed = parseKindName(name);
    if (!parsed.layout) throw std::runtime_error(parsed.problem);
    return *parsed.layout;
}

// Filler with the glyphs `font` at kPcFontAt, as a PC ROM holds its font.
Bytes pcImage(const Bytes& font) {
    Bytes image = testsupport::makeFiller(size_t(kPcFontAt) * 2 + font.size(), 11);
    std::copy(font.begin(), font.end(), image.begin() + kPcFontAt);
    return image;
}

// The 256 glyphs of Debian's default 8x16 console font, a real PC font.
Bytes vgaFont() {
    const Bytes psf = testsupport::readGzipFile(kConsoleFonts / "default8x16.psf.gz");
    if (psf.size() < 4 + 256 * 16) throw std::runtime_error("default8x16.psf.gz is missing: run scripts/setup.sh");
    return Bytes(psf.begin() + 4, psf.begin() + 4 + 256 * 16);
}

TFontSymbols glyphsAt(const Bytes& image, const Layout& layout, int64_t at) {
    return decodeGlyphs(layout, std::span(image).subspan(size_t(at), size_t(layout.byteLength())));
}

// ------------------------------------------------------------ round trip

struct RoundTripCase {
    std::string kind;
    bool tos;  // in the TOS image, found by its signature; else in a PC image at kPcFontAt
};

TEST(Patch, EveryReadableFormatGivesTheImageBackByteForByte) {
    const RoundTripCase cases[] = {
        {"6x6", true}, {"8x8", true}, {"8x16", true}, {"16x32", true},
        {"8x16-glyphs", false}, {"8x14-glyphs-lsb", false}, {"12x10-lines-128@32", false}, {"5x9-glyphs-300", false},
    };
    TempDir dir;
    const std::string tosImage = dir.write("tos.img", testsupport::makeImage().bytes);
    Bytes pcBytes = pcImage(vgaFont());
    pcBytes.resize(pcBytes.size() + 0x4000, 0xA5);
    const std::string pcImagePath = dir.write("pc.rom", pcBytes);
    for (const RoundTripCase& c : cases) {
        const std::string image = c.tos ? tosImage : pcImagePath;
        std::vector<std::string> where = {"--kind", c.kind};
        if (!c.tos) where.insert(where.end(), {"--offset", "1000"});
        for (const FontFormat* format : readableFormats()) {
            SCOPED_TRACE(c.kind + " through " + std::string(format->name));
            const std::string font = "font" + std::string(format->extension);
            std::vector<std::string> out = {format->write ? "extract" : "sheet", image, "--output", font};
            out.insert(out.end(), where.begin(), where.end());
            if (format->write) out.insert(out.end(), {"--format", std::string(format->name)});
            const ProcessResult extracted = cli(dir, out);
            ASSERT_EQ(extracted.status, 0) << extracted.err;
            std::vector<std::string> patch = {"patch", image, "--from", font, "--output", "new.img"};
            patch.insert(patch.end(), where.begin(), where.end());
            const ProcessResult patched = cli(dir, patch);
            ASSERT_EQ(patched.status, 0) << patched.err;
            EXPECT_EQ(patched.out, "Saved as: new.img\n");
            EXPECT_NE(patched.err.find("Replaced "), std::string::npos) << patched.err;
            EXPECT_TRUE(testsupport::readFile(dir / "new.img") == testsupport::readFile(image)) << "the image changed";
        }
    }
}

// ------------------------------------------------------------ console fonts

// A PSF1 or PSF2 file read here from the format's description: the glyphs
// and, for each character of its Unicode table, the first glyph naming it.
struct ConsoleFont {
    int width = 0, height = 0;
    TFontSymbols glyphs;
    std::map<char32_t, size_t> glyphOf;
};

ConsoleFont consoleFont(const Bytes& b) {
    ConsoleFont font;
    const auto le32 = [&](size_t at) { return uint32_t(b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | uint32_t(b.at(at + 3)) << 24); };
    const bool psf2 = b.at(0) == 0x72;
    const size_t count = psf2 ? le32(16) : b.at(2) & 1 ? 512 : 256;
    font.width = psf2 ? int(le32(28)) : 8;
    font.height = psf2 ? int(le32(24)) : b.at(3);
    const size_t rowBytes = size_t(font.width + 7) / 8, start = psf2 ? le32(8) : 4;
    for (size_t g = 0; g < count; ++g) {
        TCharMatrix& matrix = font.glyphs.emplace_back(size_t(font.height), std::vector<uint8_t>(size_t(font.width)));
        for (int r = 0; r < font.height; ++r)
            for (int x = 0; x < font.width; ++x)
                matrix[size_t(r)][size_t(x)] = b.at(start + (g * size_t(font.height) + size_t(r)) * rowBytes + size_t(x) / 8) >> (7 - x % 8) & 1;
    }
    size_t at = start + count * size_t(font.height) * rowBytes;
    for (size_t g = 0; g < count && at < b.size(); ++g) {
        bool sequence = false;
        while (true) {
            if (psf2) {
                const uint8_t lead = b.at(at);
                if (lead == 0xFF) { ++at; break; }
                if (lead == 0xFE) { sequence = true; ++at; continue; }
                const int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
                char32_t c = more == 0 ? lead : lead & (0x3F >> more);
                for (int k = 1; k <= more; ++k) c = c << 6 | (b.at(at + size_t(k)) & 0x3F);
                at += size_t(more) + 1;
                if (!sequence) font.glyphOf.emplace(c, g);
            } else {
                const uint16_t value = uint16_t(b.at(at) | b.at(at + 1) << 8);
                at += 2;
                if (value == 0xFFFF) break;
                if (value == 0xFFFE) sequence = true;
                else if (!sequence) font.glyphOf.emplace(value, g);
            }
        }
    }
    return font;
}

// Each glyph of the kind whose character the font has is the font's glyph
// for it; every other glyph is the image's.
void expectPlacedByCharacter(const ConsoleFont& font, const Layout& layout, const TFontSymbols& before,
                             const TFontSymbols& after) {
    int fromFont = 0;
    for (int32_t g = 0; g < layout.glyphCount; ++g) {
        const char32_t character = unicodeOf(layout.characters, layout.firstCode + g);
        const auto found = character == kNoUnicode ? font.glyphOf.end() : font.glyphOf.find(character);
        const TCharMatrix& expected = found == font.glyphOf.end() ? before[size_t(g)] : font.glyphs[found->second];
        fromFont += found != font.glyphOf.end();
        EXPECT_EQ(after[size_t(g)], expected) << "glyph " << g << " U+" << std::hex << uint32_t(character);
    }
    EXPECT_GT(fromFont, 120) << "few characters found";
}

TEST(Patch, DebianConsoleFontsGoWhereTheirCharactersAre) {
    struct Case {
        std::string file, kind;
    };
    const Case cases[] = {
        {"Lat15-Fixed16.psf.gz", "8x16-glyphs"},        // PSF1 with a table, into code page 437
        {"Lat2-Terminus16.psf.gz", "8x16"},             // into the Atari set's scan lines
        {"Lat15-Terminus12x6.psf.gz", "6x12-glyphs"},   // PSF2
        {"Uni2-VGA16.psf.gz", "8x16-glyphs"},           // a table with sequences
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = kConsoleFonts / c.file;
        ASSERT_TRUE(fs::exists(path)) << path << ": run scripts/setup.sh";
        const ConsoleFont font = consoleFont(testsupport::readGzipFile(path));
        const Layout layout = kindOf(c.kind);
        const Bytes image = pcImage(testsupport::makeFiller(size_t(layout.byteLength()), 5));
        dir.write("image.rom", image);
        const ProcessResult patched = cli(dir, {"patch", "image.rom", "--kind", c.kind, "--offset", "1000", "--from",
                                                path.string(), "--output", "new.rom"});
        ASSERT_EQ(patched.status, 0) << patched.err;
        EXPECT_NE(patched.err.find("No place in " + c.kind + " for "), std::string::npos) << patched.err;
        const Bytes result = testsupport::readFile(dir / "new.rom");
        ASSERT_EQ(result.size(), image.size());
        EXPECT_TRUE(std::equal(result.begin(), result.begin() + kPcFontAt, image.begin()));
        EXPECT_TRUE(std::equal(result.begin() + kPcFontAt + layout.byteLength(), result.end(),
                               image.begin() + kPcFontAt + layout.byteLength()));
        expectPlacedByCharacter(font, layout, glyphsAt(image, layout, kPcFontAt), glyphsAt(result, layout, kPcFontAt));
    }
}

// ------------------------------------------------------------ X11 BDF

TEST(Patch, X11BdfFontsGoWhereTheirEncodingSays) {
    const auto pcf2bdf = testsupport::findProgram("pcf2bdf");
    ASSERT_TRUE(pcf2bdf) << "pcf2bdf is missing: run scripts/setup.sh";
    struct Case {
        std::string pcf, kind;
        long probe;          // the ENCODING of a character beyond ASCII the font and the kind share
        int32_t probeGlyph;  // where the kind has it
    };
    const Case cases[] = {
        {"8x13.pcf.gz", "8x13-glyphs", 0x2592, 0xB1},           // ISO10646-1: U+2592, medium shade
        {"8x13-ISO8859-1.pcf.gz", "8x13-lines", 0xC4, 0x8E},    // ISO8859-1: A diaeresis, into the Atari set
        {"6x13-KOI8-R.pcf.gz", "6x13-glyphs", 0x90, 0xB0},      // KOI8-R through the C library: light shade
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pcf);
        ASSERT_EQ(testsupport::runProcess(pcf2bdf->string(), {"-o", "font.bdf", (kX11Fonts / c.pcf).string()}, dir.path()).status, 0);
        const Bytes bytes = testsupport::readFile(dir / "font.bdf");
        const testsupport::BdfFont bdf = testsupport::readBdf(std::string(bytes.begin(), bytes.end()));
        const Layout layout = kindOf(c.kind);
        const Bytes image = pcImage(testsupport::makeFiller(size_t(layout.byteLength()), 6));
        dir.write("image.rom", image);
        const ProcessResult patched = cli(dir, {"patch", "image.rom", "--kind", c.kind, "--offset", "1000", "--from",
                                                "font.bdf", "--output", "new.rom"});
        ASSERT_EQ(patched.status, 0) << patched.err;
        const TFontSymbols after = glyphsAt(testsupport::readFile(dir / "new.rom"), layout, kPcFontAt);
        // 'A' and the probe against the BDF's bitmaps, each placed in the
        // bounding box by its offsets as the format says.
        const std::vector<long> box = testsupport::numbersOf(bdf.header.at("FONTBOUNDINGBOX"));
        for (const auto& [encoding, g] : {std::pair<long, int32_t>{'A', 'A'}, {c.probe, c.probeGlyph}}) {
            const auto glyph = std::find_if(bdf.glyphs.begin(), bdf.glyphs.end(),
                                            [&](const testsupport::BdfGlyph& bg) { return bg.encoding.at(0) == encoding; });
            ASSERT_NE(glyph, bdf.glyphs.end());
            TCharMatrix expected(size_t(layout.height), std::vector<uint8_t>(size_t(layout.width)));
            const long w = glyph->bbx.at(0), h = glyph->bbx.at(1);
            const long left = glyph->bbx.at(2) - box.at(2), top = box.at(3) + box.at(1) - (glyph->bbx.at(3) + h);
            for (long r = 0; r < h; ++r)
                for (long x = 0; x < w; ++x) expected.at(size_t(top + r)).at(size_t(left + x)) = uint8_t(glyph->pixel(int(r), int(x)));
            EXPECT_EQ(after[size_t(g)], expected) << "glyph " << g;
        }
    }
}

// ------------------------------------------------------------ edited sheets

// PIL paints glyphs 41-46 of the 8x16-glyphs sheet at scale 3 and saves it
// in one of its PNG modes: 41 black, 42 red, 43 yellow, 44 grey 100 and 45
// grey 160 over the whole cell; in 46 font pixel (0,0) gets 5 black sheet
// pixels of its 9 and pixel (0,1) 4 of 9. Transparent pixels are white.
constexpr const char* kPaint = R"(
import sys
from PIL import Image, ImageDraw
source, target, mode = sys.argv[1:4]
s = 3
sheet = Image.open(source).convert("RGB")
draw = ImageDraw.Draw(sheet)
def cell(code):
    return ((code % 16) * 8 * s, (code // 16) * 16 * s)
for code, colour in ((0x41, (0, 0, 0)), (0x42, (255, 0, 0)), (0x43, (255, 255, 0)), (0x44, (100, 100, 100)), (0x45, (160, 160, 160))):
    x, y = cell(code)
    draw.rectangle([x, y, x + 8 * s - 1, y + 16 * s - 1], fill=colour)
x, y = cell(0x46)
draw.rectangle([x, y, x + 8 * s - 1, y + 16 * s - 1], fill=(255, 255, 255))
for i in range(5):
    sheet.putpixel((x + i % 3, y + i // 3), (0, 0, 0))
for i in range(4):
    sheet.putpixel((x + s + i % 3, y + i // 3), (0, 0, 0))
if mode == "RGBA":
    clear = Image.new("RGBA", sheet.size)
    pixels = [(0, 0, 0, 0) if p == (255, 255, 255) else p + (255,) for p in sheet.getdata()]
    clear.putdata(pixels)
    clear.save(target)
elif mode == "P":
    sheet.convert("P", palette=Image.ADAPTIVE, colors=8).save(target)
elif mode == "I;16":
    sheet.convert("L").convert("I").point(lambda v: v * 257).convert("I;16").save(target)
elif mode == "1":
    sheet.convert("L").point(lambda v: 255 if v >= 128 else 0).convert("1", dither=Image.NONE).save(target)
else:
    sheet.convert(mode).save(target, optimize=True)
)";

TEST(Patch, SheetsPaintedByAnotherLibraryAreReadByTheDarkPixelRule) {
    const auto python = testsupport::findProgram("/usr/bin/python3");  // Debian's, which python3-pil serves
    ASSERT_TRUE(python) << "run scripts/setup.sh";
    TempDir dir;
    std::ofstream(dir / "paint.py") << kPaint;
    const Bytes image = pcImage(vgaFont());
    dir.write("image.rom", image);
    const Layout layout = kindOf("8x16-glyphs");
    const TFontSymbols before = glyphsAt(image, layout, kPcFontAt);
    ASSERT_EQ(cli(dir, {"sheet", "image.rom", "--kind", "8x16-glyphs", "--offset", "1000", "--scale", "3", "--output", "sheet.png"}).status, 0);
    for (const std::string mode : {"RGB", "RGBA", "P", "L", "I;16", "1"}) {
        SCOPED_TRACE(mode);
        const ProcessResult painted = testsupport::runProcess(python->string(), {"paint.py", "sheet.png", "painted.png", mode}, dir.path());
        ASSERT_EQ(painted.status, 0) << painted.err;
        const ProcessResult patched = cli(dir, {"patch", "image.rom", "--kind", "8x16-glyphs", "--offset", "1000", "--from",
                                                "painted.png", "--output", "new.rom"});
        ASSERT_EQ(patched.status, 0) << patched.err;
        const TFontSymbols after = glyphsAt(testsupport::readFile(dir / "new.rom"), layout, kPcFontAt);
        const TCharMatrix solid(16, std::vector<uint8_t>(8, 1)), blank(16, std::vector<uint8_t>(8, 0));
        EXPECT_EQ(after[0x41], solid);
        EXPECT_EQ(after[0x42], solid) << "red is dark";
        EXPECT_EQ(after[0x43], blank) << "yellow is light";
        EXPECT_EQ(after[0x44], solid);
        EXPECT_EQ(after[0x45], blank);
        if (mode != "1" && mode != "P") {  // a two-colour picture has no squares partly black
            TCharMatrix partly = blank;
            partly[0][0] = 1;
            EXPECT_EQ(after[0x46], partly) << "5 of 9 black is ink, 4 of 9 is not";
        }
        int same = 0;
        for (size_t g = 0; g < 256; ++g) same += g >= 0x41 && g <= 0x46 ? 0 : after[g] == before[g];
        EXPECT_EQ(same, 250) << "the glyphs not painted on are the image's";
    }
}

// ------------------------------------------------------------ --fit

// A PSF2 file with a Unicode table: `glyphs` of a width x height cell, glyph
// g standing for characters[g].
Bytes psf2(int width, int height, const TFontSymbols& glyphs, const std::u32string& characters) {
    Bytes file = {0x72, 0xB5, 0x4A, 0x86};
    const auto le32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) file.push_back(uint8_t(v >> (8 * i))); };
    const uint32_t rowBytes = uint32_t(width + 7) / 8;
    for (const uint32_t v : {0u, 32u, 1u, uint32_t(glyphs.size()), rowBytes * uint32_t(height), uint32_t(height), uint32_t(width)}) le32(v);
    for (const TCharMatrix& matrix : glyphs)
        for (const auto& cells : matrix) {
            Bytes row(rowBytes);
            for (size_t x = 0; x < cells.size(); ++x) row[x / 8] |= uint8_t(cells[x] << (7 - x % 8));
            file.insert(file.end(), row.begin(), row.end());
        }
    for (const char32_t c : characters) {
        file.push_back(uint8_t(c));  // ASCII in these tests
        file.push_back(0xFF);
    }
    return file;
}

// A glyph inked in rows first..last, all columns.
TCharMatrix bar(int width, int height, int first, int last) {
    TCharMatrix matrix(static_cast<size_t>(height), std::vector<uint8_t>(static_cast<size_t>(width)));
    for (int r = first; r <= last; ++r) std::fill(matrix[size_t(r)].begin(), matrix[size_t(r)].end(), 1);
    return matrix;
}

TEST(Patch, FitPutsSmallerGlyphsOnTheBaselineAndRefusesLargerOnes) {
    TempDir dir;
    dir.write("pc.rom", pcImage(vgaFont()));  // capitals on row 11
    dir.write("tos.img", testsupport::makeImage().bytes);  // 8x8: capitals on row 6
    // 8x8: A and B stand on row 6 (the measured baseline); 8x16: A from row 2,
    // B only rows 10-13, both on row 13.
    dir.write("small.psf", psf2(8, 8, {bar(8, 8, 0, 6), bar(8, 8, 4, 6)}, U"AB"));
    dir.write("large.psf", psf2(8, 16, {bar(8, 16, 2, 13), bar(8, 16, 10, 13)}, U"AB"));

    const ProcessResult refused = cli(dir, {"patch", "pc.rom", "--kind", "8x16-glyphs", "--offset", "1000", "--from",
                                            "small.psf", "--output", "new.rom"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "The font's cell is 8x8, the cell of 8x16-glyphs is 8x16: --fit puts in each glyph that fits, "
                           "on the kind's baseline\n");
    EXPECT_FALSE(fs::exists(dir / "new.rom"));

    const ProcessResult smaller = cli(dir, {"patch", "pc.rom", "--kind", "8x16-glyphs", "--offset", "1000", "--from",
                                            "small.psf", "--fit", "--output", "new.rom"});
    ASSERT_EQ(smaller.status, 0) << smaller.err;
    const TFontSymbols small = glyphsAt(testsupport::readFile(dir / "new.rom"), kindOf("8x16-glyphs"), kPcFontAt);
    EXPECT_EQ(small['A'], bar(8, 16, 5, 11));
    EXPECT_EQ(small['B'], bar(8, 16, 9, 11));

    const ProcessResult larger = cli(dir, {"patch", "tos.img", "--kind", "8x8", "--from", "large.psf", "--fit", "--output", "new.img"});
    ASSERT_EQ(larger.status, 0) << larger.err;
    EXPECT_NE(larger.err.find("Refused 1 glyphs with ink outside the 8x8 cell: U+0041"), std::string::npos) << larger.err;
    const Bytes before = testsupport::makeImage().bytes, after = testsupport::readFile(dir / "new.img");
    const Layout eight = kindOf("8x8");
    const int64_t at = int64_t(testsupport::kFirstFontAt);
    EXPECT_EQ(glyphsAt(after, eight, at)['A'], glyphsAt(before, eight, at)['A']) << "refused, so kept";
    EXPECT_EQ(glyphsAt(after, eight, at)['B'], bar(8, 8, 3, 6));
}

// ------------------------------------------------------------ checksums

TEST(RomChecksums, CrcIsXmodem) {
    const std::string check = "123456789";
    EXPECT_EQ(romCrc(std::span(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 1, check.size()), 0x31C3);
}

struct TosRom {
    size_t size;
    uint16_t version;
    size_t chips;
    bool crcTrue;  // before the patch
};

// A TOS ROM image with an 8x16 font at 0x10000 and its CRC words.
Bytes tosRom(const TosRom& rom) {
    Bytes image = testsupport::makeFiller(rom.size, 3);
    const Bytes font = testsupport::makeFont(*fontKindByName("8x16"), 4);
    std::copy(font.begin(), font.end(), image.begin() + 0x10000);
    const uint8_t header[] = {0x60, 0x2E, uint8_t(rom.version >> 8), uint8_t(rom.version), 0, 0xE0, 0, 0x30, 0, 0xE0, 0, 0};
    std::copy(std::begin(header), std::end(header), image.begin());
    const size_t crcAt = rom.size - 2 * rom.chips;
    for (size_t chip = 0; chip < rom.chips; ++chip) {
        const uint16_t crc = uint16_t(romCrc(std::span(image).subspan(chip), rom.chips, crcAt / rom.chips) ^ (rom.crcTrue ? 0 : 1));
        image[crcAt + chip] = uint8_t(crc >> 8);
        image[crcAt + rom.chips + chip] = uint8_t(crc);
    }
    return image;
}

// Where two files differ.
std::vector<size_t> differences(const Bytes& a, const Bytes& b) {
    std::vector<size_t> at;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) at.push_back(i);
    return at;
}

TEST(Patch, KeepsTheTosRomCrcTrue) {
    const TosRom roms[] = {{256 * 1024, 0x206, 2, true}, {512 * 1024, 0x306, 4, true}, {512 * 1024, 0x404, 1, true},
                           {256 * 1024, 0x206, 2, false}};
    TempDir dir;
    const Bytes other = testsupport::makeFont(*fontKindByName("8x16"), 9);
    Bytes donor = testsupport::makeFiller(0x100, 2);
    donor.insert(donor.end(), other.begin(), other.end());
    dir.write("donor.img", donor);
    ASSERT_EQ(cli(dir, {"extract", "donor.img", "--kind", "8x16", "--output", "other.psf"}).status, 0);
    for (const TosRom& rom : roms) {
        SCOPED_TRACE(std::to_string(rom.size) + " " + std::to_string(rom.chips) + (rom.crcTrue ? "" : " wrong"));
        const Bytes image = tosRom(rom);
        dir.write("tos.img", image);
        const ProcessResult patched = cli(dir, {"patch", "tos.img", "--kind", "8x16", "--from", "other.psf", "--output", "new.img"});
        ASSERT_EQ(patched.status, 0) << patched.err;
        const Bytes after = testsupport::readFile(dir / "new.img");
        const size_t crcAt = rom.size - 2 * rom.chips;
        for (const size_t at : differences(image, after))
            EXPECT_TRUE((at >= 0x10000 && at < 0x11000) || at >= crcAt) << "byte " << at << " changed";
        for (size_t chip = 0; chip < rom.chips; ++chip) {
            const uint16_t stored = uint16_t(after[crcAt + chip] << 8 | after[crcAt + rom.chips + chip]);
            const uint16_t computed = romCrc(std::span(after).subspan(chip), rom.chips, crcAt / rom.chips);
            if (rom.crcTrue) {
                EXPECT_EQ(stored, computed) << "chip " << chip;
            }
        }
        if (rom.crcTrue) {
            EXPECT_NE(patched.err.find("which TOS checks at cold boot, is updated"), std::string::npos) << patched.err;
        } else {
            EXPECT_TRUE(std::equal(after.begin() + long(crcAt), after.end(), image.begin() + long(crcAt)));
            EXPECT_NE(patched.err.find("does not match before the font changes either"), std::string::npos) << patched.err;
        }
    }
}

TEST(Patch, KeepsAPcOptionRomSummingToZero) {
    TempDir dir;
    Bytes rom = pcImage(vgaFont());
    rom.resize(0x8000);
    rom[0] = 0x55, rom[1] = 0xAA, rom[2] = 0x40;  // 64 blocks of 512 bytes
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < rom.size(); ++i) sum = uint8_t(sum + rom[i]);
    rom.back() = uint8_t(-sum);
    dir.write("vga.rom", rom);
    const ProcessResult patched = cli(dir, {"patch", "vga.rom", "--kind", "8x16-glyphs", "--offset", "1000", "--from",
                                            (kConsoleFonts / "Lat15-Fixed16.psf.gz").string(), "--output", "new.rom"});
    ASSERT_EQ(patched.status, 0) << patched.err;
    EXPECT_NE(patched.err.find("PC option ROM at 00000: its checksum byte at 07FFF, which the BIOS checks before it runs the ROM, is updated"),
              std::string::npos) << patched.err;
    const Bytes after = testsupport::readFile(dir / "new.rom");
    uint8_t total = 0;
    for (const uint8_t b : after) total = uint8_t(total + b);
    EXPECT_EQ(total, 0);
    const std::vector<size_t> changed = differences(rom, after);
    ASSERT_FALSE(changed.empty());
    for (const size_t at : changed) EXPECT_TRUE((at >= 0x1000 && at < 0x2000) || at == 0x7FFF) << "byte " << at << " changed";
}

// ------------------------------------------------------------ bad input

Bytes text(std::string_view t) { return Bytes(t.begin(), t.end()); }

TEST(Patch, BadFontFilesAreRefusedAndNothingIsWritten) {
    const std::string bdfHead = "STARTFONT 2.1\nFONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 1\nCHARSET_REGISTRY \"ISO10646\"\nENDPROPERTIES\n";
    Bytes psf2Huge = psf2(8, 16, {bar(8, 16, 0, 1)}, U"A");
    psf2Huge[16] = psf2Huge[17] = psf2Huge[18] = psf2Huge[19] = 0xFF;
    Bytes psf2NoTable = psf2(8, 16, {bar(8, 16, 0, 1)}, U"");
    struct Case {
        std::string name;
        Bytes font;
        std::string told;  // the start of the message
    };
    TempDir dir;
    dir.write("tos.img", testsupport::makeImage().bytes);
    ASSERT_EQ(cli(dir, {"sheet", "tos.img", "--kind", "8x8", "--output", "eight.png"}).status, 0);
    ASSERT_EQ(cli(dir, {"sheet", "tos.img", "--kind", "8x16", "--output", "sixteen.png"}).status, 0);
    const Bytes sheet = testsupport::readFile(dir / "eight.png"), sixteen = testsupport::readFile(dir / "sixteen.png");
    const Case cases[] = {
        {"psf1.psf", {0x36, 0x04, 0x00, 0x10, 1, 2, 3}, "Bad font file (PSF1): the file ends inside its 256 glyphs"},
        {"huge.psf", psf2Huge, "Bad font file (PSF2): 4294967295 glyphs"},
        {"notable.psf", psf2NoTable, "Bad font file (PSF2): the Unicode table ends before its last glyph"},
        {"short.bdf", text(bdfHead + "CHARS 1\nSTARTCHAR A\nENCODING 65\nBBX 8 2 0 0\nBITMAP\nFF\nENDCHAR\nENDFONT\n"),
         "Bad font file (BDF): line 12: ENDCHAR after 1 of 2 bitmap rows"},
        {"order.bdf", text(bdfHead + "CHARS 1\nSTARTCHAR A\nENCODING 65\nBITMAP\nBBX 8 1 0 0\nFF\nENDCHAR\nENDFONT\n"),
         "Bad font file (BDF): line 9: BITMAP before BBX"},
        {"count.bdf", text(bdfHead + "CHARS 2\nSTARTCHAR A\nENCODING 65\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\nENDFONT\n"),
         "Bad font file (BDF): line 13: CHARS counts 2 glyphs, the font has 1"},
        {"early.bdf", text("STARTFONT 2.1\nSTARTCHAR A\n"), "Bad font file (BDF): line 2: STARTCHAR before CHARS"},
        {"cut.bdf", text(bdfHead + "CHARS 1\nSTARTCHAR A\n"), "Bad font file (BDF): line 7: the file ends inside a glyph"},
        {"size.png", sheet, "Bad font file (sheet PNG): a PNG of 512x576 pixels is not a sheet of 8x16 at any scale, which is 128x256 pixels times the scale"},
        {"cut.png", Bytes(sixteen.begin(), sixteen.begin() + long(sixteen.size() / 2)), "Bad font file (sheet PNG): libpng: "},
        {"table.fnt", Bytes(88, 0x01), "Bad font file (GEM): "},
        {"broken.gz", {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3, 0xFF, 0xFF, 0xFF}, "Bad font file (gzip): "},
        {"empty.psf", {}, "Bad font file (FONT): empty.psf is empty"},
        {"font.ttf", {0, 1, 0, 0, 0, 4, 0, 0x40}, "Not a font patch reads: font.ttf is none of the formats patch reads (png, psf, bdf and gem)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(c.name, c.font);
        const ProcessResult run = cli(dir, {"patch", "tos.img", "--kind", "8x16", "--from", c.name, "--output", "new.img"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.substr(0, c.told.size()), c.told) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_FALSE(fs::exists(dir / "new.img"));
    }
}

TEST(Patch, NeverWritesTheImageItselfAndRefusesWrongUsage) {
    TempDir dir;
    const Bytes image = testsupport::makeImage().bytes;
    dir.write("tos.img", image);
    ASSERT_EQ(cli(dir, {"extract", "tos.img", "--kind", "8x16", "--output", "font.psf"}).status, 0);
    fs::create_hard_link(dir / "tos.img", dir / "hard.img");
    fs::create_symlink("tos.img", dir / "soft.img");
    fs::create_directory(dir / "folder");
    const std::vector<std::pair<std::string, std::string>> targets = {
        {"tos.img", "It is the input file"}, {"hard.img", "It is the input file"}, {"soft.img", "It is the input file"},
        {"folder", "Is a directory"}};
    for (const auto& [target, reason] : targets) {
        SCOPED_TRACE(target);
        const ProcessResult run = cli(dir, {"patch", "tos.img", "--kind", "8x16", "--from", "font.psf", "--output", target});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
        EXPECT_EQ(testsupport::readFile(dir / "tos.img"), image);
    }
    const std::vector<std::vector<std::string>> wrong = {
        {"patch", "tos.img", "--kind", "8x16", "--from", "font.psf", "--output", "-"},
        {"patch", "tos.img", "--kind", "8x16", "--output", "new.img"},
        {"patch", "tos.img", "--kind", "8x16", "--from", "font.psf"},
        {"patch", "tos.img", "--kind", "8x16", "--from", "font.psf", "--fit=yes", "--output", "new.img"},
        {"patch", "tos.img", "--from", "font.psf", "--output", "new.img"},
    };
    for (const std::vector<std::string>& args : wrong) {
        EXPECT_EQ(cli(dir, args).status, 2) << args.size();
        EXPECT_FALSE(fs::exists(dir / "new.img"));
    }
}

}  // namespace
}  // namespace glyph
