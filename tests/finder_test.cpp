// find on real fonts planted at odd offsets among bytes that are not fonts:
// every planted font is listed with its kind, offset and method, and nothing
// else is.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/errors.h"
#include "finder/findline.h"
#include "finder/fontfinder.h"
#include "finder/prefilter.h"
#include "finder/shapescore.h"
#include "formats/gem/gemwriter.h"
#include "io/bytesource.h"
#include "testsupport/fontreaders.h"
#include "testsupport/gembuilder.h"
#include "testsupport/surroundings.h"
#include "testsupport/testfiles.h"

namespace glyph {
namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

const FontKind& k6x6 = kFontKinds[0];
const FontKind& k8x8 = kFontKinds[1];
const FontKind& k8x16 = kFontKinds[2];
const FontKind& k16x32 = kFontKinds[3];

// The fonts shipped in tests/data (see its README).
Bytes shipped(const std::string& name) {
    std::ifstream in(std::string(GLYPHOSCOPE_SOURCE_DIR) + "/tests/data/" + name, std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) throw std::runtime_error("missing tests/data/" + name);
    return bytes;
}

Lines findLines(const Bytes& bytes, unsigned workers = 0) {
    Lines lines;
    FindScope scope;
    scope.workers = workers;
    findFonts(MemorySource(bytes), [&](const FoundFont& f) { lines.push_back(findLineText(f)); }, scope);
    return lines;
}

// A file put together piece by piece, with the lines find must give for it.
class Image {
public:
    Image& add(const Bytes& bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Image& font(const Bytes& font, const FontKind& kind, const char* method = "shape") {
        return this->font(font, std::string(kind.name), method);
    }
    Image& font(const Bytes& font, const std::string& kind, const char* method = "shape") {
        expect(kind + " " + longOffsetHex(int64_t(bytes_.size())) + " " + method);
        return add(font);
    }
    Image& expect(const std::string& line) {
        expected_.push_back(line);
        return *this;
    }
    size_t size() const { return bytes_.size(); }
    const Bytes& bytes() const { return bytes_; }
    const Lines& expected() const { return expected_; }

private:
    Bytes bytes_;
    Lines expected_;
};

Bytes withPicturesChanged(Bytes font, const FontKind& kind) {
    uint32_t seed = 77;
    for (int r = 0; r < kind.layout.height; ++r)
        for (int b = 0; b < 32 * kind.layout.width / 8; ++b) font[size_t(r * kind.layout.bytesPerRow + b)] = uint8_t(testsupport::nextValue(seed));
    return font;
}

using testsupport::deflated;
using testsupport::englishText;
using testsupport::m68kCode;
using testsupport::noiseBytes;

struct PlantedCase {
    const char* what;
    std::function<Image()> build;
};

TEST(FindPlanted, EveryFontAtItsOffsetAndNothingElse) {
    const Bytes vga8 = shipped("vga8.8x8"), vga16 = shipped("vga16.8x16"), fixed16 = shipped("fixed16.8x16"),
                terminus16 = shipped("terminus16.8x16"), terminus32 = shipped("terminus32.16x32"),
                vga32 = shipped("vga32.16x32"), fixed6 = shipped("fixed4x6.6x6");
    const Bytes emutos6 = shipped("emutos.6x6"), emutos8 = shipped("emutos.8x8"), emutos16 = shipped("emutos.8x16");
    const std::vector<PlantedCase> cases = {
        {"the TOS fonts as they are, in code",
         [&] {
             return Image()
                 .add(m68kCode(0x2001))
                 .font(emutos6, k6x6, "signature")
                 .add(m68kCode(0x333, 1))
                 .font(emutos8, k8x8, "signature")
                 .add(englishText(0x101))
                 .font(emutos16, k8x16, "signature")
                 .add(m68kCode(999, 2));
         }},
        {"the TOS fonts with characters 0..31 redrawn, among code, text and deflated data",
         [&] {
             const Bytes packed = deflated(englishText(50000));
             return Image()
                 .add(m68kCode(0x1003))
                 .font(withPicturesChanged(emutos8, k8x8), k8x8)
                 .add(Bytes(packed.begin(), packed.begin() + 0x1235))
                 .font(withPicturesChanged(emutos16, k8x16), k8x16)
                 .add(englishText(0x777, 3))
                 .font(withPicturesChanged(emutos6, k6x6), k6x6)
                 .add(noiseBytes(0x999));
         }},
        {"8x8 in 68000 code", [&] { return Image().add(m68kCode(0x4001)).font(vga8, k8x8).add(m68kCode(3000, 9)); }},
        {"6x6 in text", [&] { return Image().add(englishText(777)).font(fixed6, k6x6).add(englishText(500, 4)); }},
        {"8x16 in deflated code",
         [&] {
             const Bytes packed = deflated(m68kCode(200000));
             return Image().add(Bytes(packed.begin(), packed.begin() + 0x2345)).font(vga16, k8x16).add(
                 Bytes(packed.begin() + 0x2345, packed.end()));
         }},
        {"16x32 in noise", [&] { return Image().add(noiseBytes(0x10001)).font(terminus32, k16x32).add(noiseBytes(999, 4)); }},
        {"16x32 between text and code", [&] { return Image().add(englishText(0x333)).font(vga32, k16x32).add(m68kCode(4000)); }},
        {"8x16 whose characters 0..31 were redrawn",
         [&] { return Image().add(m68kCode(0x777)).font(withPicturesChanged(fixed16, k8x16), k8x16).add(m68kCode(800, 2)); }},
        {"8x8 whose characters 0..31 were redrawn",
         [&] { return Image().add(englishText(0x1001)).font(withPicturesChanged(vga8, k8x8), k8x8).add(noiseBytes(300)); }},
        {"the four kinds one after another, code between",
         [&] {
             return Image()
                 .add(m68kCode(0x1235))
                 .font(fixed6, k6x6)
                 .add(m68kCode(77, 1))
                 .font(vga8, k8x8)
                 .add(m68kCode(333, 2))
                 .font(terminus16, k8x16)
                 .add(m68kCode(1001, 3))
                 .font(vga32, k16x32)
                 .add(m68kCode(50, 4));
         }},
        {"8x8 straight after 8x16, noise around",
         [&] { return Image().add(noiseBytes(0x101)).font(fixed16, k8x16).font(vga8, k8x8).add(noiseBytes(0x101, 5)); }},
        {"fonts at the file's first and last bytes",
         [&] { return Image().font(fixed16, k8x16).add(m68kCode(0x1001)).font(fixed6, k6x6); }},
        {"8x8 with zeros on both sides (its top and bottom lines have ink)",
         [&] { return Image().add(Bytes(0x3001)).font(vga8, k8x8).add(Bytes(0x3000)); }},
        {"fonts stored glyph after glyph without blocks to pin their rows: by their glyphs, or by the ink around them",
         [&] {
             return Image()
                 .add(m68kCode(0x301))
                 // Blank top and bottom rows, between code and the next font.
                 .font(testsupport::glyphAfterGlyph(vga16, k8x16), "8x16-glyphs")
                 .font(testsupport::glyphAfterGlyph(vga8, k8x8), "8x8-glyphs")
                 .add(testsupport::glyphAfterGlyph(terminus32, k16x32))
                 .add(englishText(1000));
         }},
        {"a signature at the font's start is its line",
         [&] {
             Bytes signed8 = vga8;
             const Bytes signature = GetSignatureBySize(8);
             std::copy(signature.begin(), signature.end(), signed8.begin());
             return Image().add(m68kCode(0x3001)).font(signed8, k8x8, "signature").add(m68kCode(100));
         }},
        {"a signature before glyphs that are no font is no line",
         [&] { return Image().add(englishText(0x201)).add(testsupport::makeFont(k8x16, 3)).add(englishText(99)); }},
        {"a chance signature two scan lines above a font leaves it its line",
         [&] {
             Bytes before = noiseBytes(0x2001);
             const Bytes signature = GetSignatureBySize(8);
             std::copy(signature.begin(), signature.end(), before.end() - 2 * k8x8.layout.bytesPerRow);
             return Image().add(before).font(vga8, k8x8).add(noiseBytes(0x500));
         }},
        {"the pieces the file is read in do not split a font",
         [&] {
             Image image;
             image.add(noiseBytes((1 << 20) - 0x801));  // the 8x8 crosses the first piece's end
             image.font(vga8, k8x8).add(noiseBytes((1 << 20) - 0x3000, 2)).font(terminus32, k16x32).add(noiseBytes(5000, 3));
             return image;
         }},
    };
    for (const PlantedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Image image = c.build();
        EXPECT_EQ(findLines(image.bytes()), image.expected());
    }
}

// An 8x16 font drawn twice as wide and twice as high: a 16x32 font whose
// bottom scan line has ink, as the shipped 16x32 fonts' has not.
Bytes doubled8x16(const Bytes& font) {
    Bytes big(size_t(k16x32.layout.height * k16x32.layout.bytesPerRow));
    for (int r = 0; r < k16x32.layout.height; ++r)
        for (int c = 0; c < 256; ++c) {
            uint16_t wide = 0;
            for (int x = 0; x < 8; ++x)
                if (font[size_t(r / 2 * k8x16.layout.bytesPerRow + c)] >> (7 - x) & 1) wide |= uint16_t(3u << (14 - 2 * x));
            big[size_t(r * k16x32.layout.bytesPerRow + 2 * c)] = uint8_t(wide >> 8);
            big[size_t(r * k16x32.layout.bytesPerRow + 2 * c + 1)] = uint8_t(wide);
        }
    return big;
}

bool lastLineInked(const Bytes& font, const FontKind& kind) {
    const auto last = font.begin() + (kind.layout.height - 1) * kind.layout.bytesPerRow;
    return std::any_of(last, last + kind.layout.bytesPerRow, [](uint8_t b) { return b != 0; });
}

// Two fonts of one kind stored one after the other, or one or two blank scan
// lines apart: each is its own line, whatever its neighbour, alone in a file
// (as `cat a b` makes it) and among code. One exception, the silence rule:
// when the second font's bottom line is blank and a blank line lies above
// it, the reading a line higher differs only in where the blank line is;
// then no line for it rather than a guess (a signature settles it).
TEST(FindPlanted, FontsBackToBackAreEachTheirOwnLine) {
    const Bytes big = doubled8x16(shipped("fixed16.8x16"));
    struct Pair {
        const FontKind& kind;
        const char *firstName, *secondName;
        Bytes first, second;
    };
    auto pair = [](const FontKind& kind, const char* first, const char* second) {
        return Pair{kind, first, second, shipped(first), shipped(second)};
    };
    std::vector<Pair> pairs = {
        pair(k6x6, "fixed4x6.6x6", "fixed4x6.6x6"),  pair(k6x6, "emutos.6x6", "fixed4x6.6x6"),
        pair(k6x6, "fixed4x6.6x6", "emutos.6x6"),    pair(k8x8, "vga8.8x8", "vga8.8x8"),
        pair(k8x8, "emutos.8x8", "vga8.8x8"),        pair(k8x8, "vga8.8x8", "emutos.8x8"),
        pair(k8x16, "vga16.8x16", "vga16.8x16"),     pair(k8x16, "emutos.8x16", "terminus16.8x16"),
        pair(k8x16, "fixed16.8x16", "vga16.8x16"),   pair(k8x16, "vga16.8x16", "fixed16.8x16"),
        pair(k8x16, "terminus16.8x16", "emutos.8x16"), pair(k16x32, "vga32.16x32", "vga32.16x32"),
        pair(k16x32, "vga32.16x32", "terminus32.16x32"),
    };
    pairs.push_back({k16x32, "fixed16 doubled", "fixed16 doubled", big, big});
    pairs.push_back({k16x32, "vga32.16x32", "fixed16 doubled", shipped("vga32.16x32"), big});
    auto signed_ = [](const char* name) { return std::string(name).rfind("emutos", 0) == 0; };
    int bothListed = 0;
    for (const Pair& p : pairs)
        for (int gap : {0, 1, 2})
            for (bool inCode : {false, true}) {
                SCOPED_TRACE(std::string(p.firstName) + " then " + p.secondName + ", " + std::to_string(gap) +
                             " blank lines apart" + (inCode ? ", among code" : ", alone"));
                Image image;
                if (inCode) image.add(m68kCode(0x1001));
                image.font(p.first, p.kind, signed_(p.firstName) ? "signature" : "shape");
                image.add(Bytes(size_t(gap * p.kind.layout.bytesPerRow)));
                if (gap == 0 || signed_(p.secondName) || lastLineInked(p.second, p.kind)) {
                    image.font(p.second, p.kind, signed_(p.secondName) ? "signature" : "shape");
                    ++bothListed;
                } else {
                    image.add(p.second);
                }
                if (inCode) image.add(m68kCode(0x801, 2));
                EXPECT_EQ(findLines(image.bytes()), image.expected());
            }
    EXPECT_GT(bothListed, 60);
}

// Debian's console fonts 16 wide and 32 high (the `*32x16.psf.gz` of
// console-setup-linux) laid out as the 16x32 kind, each followed by another
// with no line between them, alone and among zeros, noise and code. The
// reading a few lines above the second font starts in the first one's
// descenders, which join its glyphs as well as its own top lines do; only
// the two fonts together say where each starts.
TEST(FindPlanted, ConsoleFonts16x32BackToBackAreBothListed) {
    const std::filesystem::path folder = "/usr/share/consolefonts";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (const std::string name = entry.path().filename(); name.ends_with("32x16.psf.gz")) names.push_back(name);
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 20u) << folder << ": run scripts/setup.sh";
    std::vector<Bytes> fonts;
    for (const std::string& name : names) {
        const testsupport::PsfFont psf = testsupport::readPsf(testsupport::readGzipFile(folder / name));
        ASSERT_EQ(psf.width * 100 + psf.height, 1632u) << name;
        Bytes lines(size_t(k16x32.layout.byteLength()));
        for (size_t c = 0; c < 256; ++c)
            for (size_t r = 0; r < 32; ++r)
                for (size_t b = 0; b < 2; ++b) lines[r * 512 + c * 2 + b] = psf.glyphs[c * 64 + r * 2 + b];
        fonts.push_back(std::move(lines));
    }
    const std::pair<const char*, Bytes> surroundings[] = {
        {"alone", {}}, {"among zeros", Bytes(50000)}, {"among noise", noiseBytes(50000)}, {"among code", m68kCode(50000)}};
    for (size_t first = 0; first < fonts.size(); ++first)
        for (size_t second : {(first + 1) % fonts.size(), (first + fonts.size() / 2) % fonts.size()})
            for (const auto& [where, around] : surroundings) {
                SCOPED_TRACE(names[first] + " then " + names[second] + ", " + where);
                Image image;
                image.add(around).font(fonts[first], k16x32).font(fonts[second], k16x32).add(around);
                EXPECT_EQ(findLines(image.bytes()), image.expected());
            }
}

// A signature is a line wherever a font follows it: at the pieces the file is
// read in, up to its last byte, and beside signatures that are only chance
// bytes. Those, sown over noise by the hundred, and one whose font the file
// cuts short, are no line.
TEST(FindSignatures, EveryFontAfterItsSignatureAndNoChanceMatch) {
    Bytes signed32 = shipped("vga32.16x32");
    const Bytes signature32 = GetSignatureBySize(32);
    std::copy(signature32.begin(), signature32.end(), signed32.begin());
    const Bytes fonts[] = {shipped("emutos.6x6"), shipped("emutos.8x8"), shipped("emutos.8x16"), signed32};

    Bytes bytes = noiseBytes((2 << 20) + 777);
    uint32_t seed = 4;
    for (int i = 0; i < 300; ++i) {
        const Bytes chance = GetSignatureBySize(kFontKinds[size_t(i % 4)].layout.height);
        const size_t at = testsupport::nextValue(seed) % (bytes.size() - 64);
        std::copy(chance.begin(), chance.end(), bytes.begin() + long(at));
    }
    const size_t end = bytes.size();
    const std::vector<std::pair<size_t, size_t>> planted = {  // offset, kind
        {0, 1},        {0x10001, 0}, {(1 << 20) - 3, 2}, {(1 << 20) + 0x8001, 3}, {(2 << 20) - 0x1801, 1},
        {0x60003, 2},  {0x90000, 0}, {0xC1235, 3},        {end - fonts[2].size(), 2},
    };
    Lines expected;
    for (const auto& [at, kind] : planted) {
        std::copy(fonts[kind].begin(), fonts[kind].end(), bytes.begin() + long(at));
        expected.push_back(std::string(kFontKinds[kind].name) + " " + longOffsetHex(int64_t(at)) + " signature");
    }
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return std::stoll(a.substr(a.find(' ') + 1), nullptr, 16) < std::stoll(b.substr(b.find(' ') + 1), nullptr, 16);
    });
    ASSERT_GT(testsupport::plainSignatureScan(bytes).size(), 250u);
    EXPECT_EQ(findLines(bytes), expected);

    // The 8x8 font cut 8 bytes short by the file's end: its signature is no line.
    Bytes cut = noiseBytes(0x3001);
    cut.insert(cut.end(), fonts[1].begin(), fonts[1].end() - 8);
    EXPECT_EQ(findLines(cut), Lines{});
}

// PC fonts stored glyph after glyph in code page 437, whose block glyphs
// pin their rows: one line each at its first byte, the number of glyphs it
// has, never a reading of a few rows off, of the top of a taller cell or of
// half the glyphs.
TEST(FindGlyphAfterGlyph, PcFontsAtTheirOffsetsOnceEach) {
    const Bytes vga8 = shipped("vga8.cp437"), vga14 = shipped("vga14.cp437"), vga16 = shipped("vga16.cp437"),
                terminus32 = shipped("terminus32.cp437");
    const Bytes vga8Lower(vga8.begin(), vga8.begin() + 128 * 8), vga8FromSpace(vga8.begin() + 32 * 8, vga8.begin() + 128 * 8);
    const Bytes vga16Cut(vga16.begin(), vga16.begin() + 200 * 16);
    // 132 glyphs and a font's names after them, as a library keeps its fonts.
    const Bytes vga8First132(vga8.begin(), vga8.begin() + 132 * 8);
    const std::string_view names("Standard vga 8x16 font\0vga16\0\0\0\0\0\0\0\0", 36);
    // The first 128 glyphs, the control characters drawn as boxes that hold
    // their codes, as GRUB draws them: every glyph's bottom row is blank,
    // so readings a row or two up hold the same ink.
    Bytes boxed(vga16.begin(), vga16.begin() + 128 * 16);
    for (int code = 0; code < 128; code = code == 31 ? 127 : code + 1)
        for (int r = 0; r < 16; ++r) {
            const uint8_t digits = uint8_t((code >> (r % 2 ? 0 : 4) & 15) * 9 + r);
            boxed[size_t(code * 16 + r)] = r == 0 || r == 2 || r == 8 || r == 10 || r == 12 ? 0x80
                                           : r == 13                                      ? 0x55
                                           : r >= 3 && r <= 7                              ? digits
                                                                                           : 0;
        }
    const Bytes license = {'L', 'I', 'C', 'E', 'N', 'S', 'E', '=', 'G', 'P', 'L', 'v', '3', '+', 0, 0};
    // 96 glyphs from the space with every top row blank, and DEL the only
    // glyph with ink on its bottom row.
    Bytes deleteLow(vga16.begin() + 32 * 16, vga16.begin() + 128 * 16);
    for (size_t g = 0; g < 96; ++g) deleteLow[g * 16] = 0;
    deleteLow[95 * 16 + 15] = deleteLow[95 * 16 + 14] = 0x7E;
    const std::vector<PlantedCase> cases = {
        {"a VGA BIOS: 8x14, 8x8 and 8x16 back to back in code",
         [&] {
             return Image()
                 .add(m68kCode(0x4001))
                 .font(vga14, "8x14-glyphs")
                 .font(vga8, "8x8-glyphs")
                 .font(vga16, "8x16-glyphs")
                 .add(m68kCode(0x777, 2));
         }},
        {"16x32 in text", [&] { return Image().add(englishText(0x3001)).font(terminus32, "16x32-glyphs").add(englishText(999, 2)); }},
        {"at the file's first and last bytes", [&] { return Image().font(vga16, "8x16-glyphs").add(noiseBytes(0x1001)).font(vga8, "8x8-glyphs"); }},
        {"the lower 128 glyphs, code after them",
         [&] { return Image().add(noiseBytes(0x2003)).font(vga8Lower, "8x8-glyphs-128").add(m68kCode(0x1000, 3)); }},
        {"a 16-pixel font in odd bytes", [&] { return Image().add(m68kCode(0x1001)).font(terminus32, "16x32-glyphs").add(m68kCode(0x300)); }},
        {"among zeros", [&] { return Image().add(Bytes(0x2001)).font(vga14, "8x14-glyphs").add(Bytes(0x2000)); }},
        {"cut to 200 glyphs by the file's end", [&] { return Image().add(m68kCode(0x1001)).font(vga16Cut, "8x16-glyphs-200"); }},
        {"132 glyphs and a name, then a font of another cell",
         [&] {
             return Image()
                 .add(m68kCode(0x1001))
                 .font(vga8First132, "8x8-glyphs-132")
                 .add(Bytes(names.begin(), names.end()))
                 .font(vga16, "8x16-glyphs")
                 .add(m68kCode(0x500, 2));
         }},
        {"controls in boxes, rows the look cannot pin, on a 16-byte boundary after padding",
         [&] { return Image().add(m68kCode(0xFF0)).add(Bytes(0x20)).font(boxed, "8x16-glyphs-128").add(license).add(m68kCode(0x500)); }},
        {"the same a byte past the boundary: the readings above hold the same ink, no line",
         [&] { return Image().add(m68kCode(0xFF0)).add(Bytes(0x21)).add(boxed).add(license).add(m68kCode(0x500)); }},
        {"96 glyphs from the space after text, more glyphs of it after them: the line starts at the space",
         [&] {
             // Another range of the font (its glyphs upside down), in its style.
             Bytes more;
             for (size_t g = 1; g < 96; ++g)
                 for (size_t r = 8; r-- > 0;) more.push_back(vga8FromSpace[g * 8 + r]);
             return Image().add(englishText(0x1001)).font(vga8FromSpace, "8x8-glyphs-96@32").add(more).add(m68kCode(0x500));
         }},
        {"stored leftmost pixel lowest, as X11 bitmaps: its own kind",
         [&] {
             Bytes mirrored = vga16;
             for (uint8_t& b : mirrored) b = uint8_t((b * 0x0202020202ULL & 0x010884422010ULL) % 1023);
             return Image().add(m68kCode(0x1001)).font(mirrored, "8x16-glyphs-lsb").add(m68kCode(0x500));
         }},
        {"among zeros, the reading a row up is not the font for the ink on DEL's bottom row",
         [&] { return Image().add(Bytes(0x1001)).add(deleteLow).add(Bytes(0x1000)); }},
        {"96 glyphs from the space, then a font of the same cell",
         [&] { return Image().add(m68kCode(0x1001)).font(vga8FromSpace, "8x8-glyphs-96@32").font(vga8, "8x8-glyphs").add(m68kCode(0x500, 2)); }},
    };
    for (const PlantedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Image image = c.build();
        EXPECT_EQ(findLines(image.bytes()), image.expected());
    }
}

// A PSF font file anywhere in a file: its header's line, and its glyphs'
// as a font of the header's layout, which the look of the same glyphs, or
// of a part of them, does not repeat.
TEST(FindPsf, HeadersAndTheirGlyphsInOneListing) {
    const Bytes vga16 = shipped("vga16.cp437"), terminus32 = shipped("terminus32.cp437");
    Bytes psf1 = {0x36, 0x04, 0x00, 16};
    psf1.insert(psf1.end(), vga16.begin(), vga16.end());
    Bytes psf2 = {0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 64, 0, 0, 0, 32, 0, 0, 0, 16, 0, 0, 0};
    psf2.insert(psf2.end(), terminus32.begin(), terminus32.end());
    Image image;
    // The header's line, then the header.
    auto header = [&](const Bytes& file, size_t length, const std::string& details) {
        const int64_t at = int64_t(image.size());
        image.expect(std::string(file[0] == 0x36 ? "psf1 " : "psf2 ") + longOffsetHex(at) + " header " + details +
                     " data " + longOffsetHex(at + int64_t(length)));
        image.add(Bytes(file.begin(), file.begin() + long(length)));
    };
    image.add(m68kCode(0x1001));
    header(psf1, 4, "256 8x16");
    image.font(vga16, "8x16-glyphs", "header").add(englishText(0x777));
    header(psf2, 32, "256 16x32");
    image.font(terminus32, "16x32-glyphs", "header").add(m68kCode(0x100, 2));
    // 512 glyphs, the last 256 a font in code page order that the look
    // finds too: one font, the header's.
    Bytes glyphs = noiseBytes(vga16.size(), 5);
    glyphs.insert(glyphs.end(), vga16.begin(), vga16.end());
    header(Bytes{0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 8, 0, 0, 0},
           32, "512 8x16");
    image.font(glyphs, "8x16-glyphs-512", "header").add(noiseBytes(0x300));
    EXPECT_EQ(findLines(image.bytes()), image.expected());
}

TEST(FindPlanted, BytesThatAreNoFontGiveNoLine) {
    const Bytes code = m68kCode(1 << 18);
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"zeros", Bytes(1 << 18)},
        {"noise", noiseBytes(1 << 18)},
        {"68000 code", code},
        {"text", englishText(1 << 18)},
        {"deflated code", deflated(code)},
        {"0xFF", Bytes(1 << 16, 0xFF)},
        {"UTF-16 text", [] {
             Bytes text = englishText(1 << 16), wide;
             for (uint8_t c : text) wide.push_back(c), wide.push_back(0);
             return wide;
         }()},
        {"shorter than any font", noiseBytes(1000)},
    };
    for (const auto& [what, bytes] : cases) EXPECT_EQ(findLines(bytes), Lines{}) << what;
}

// When the lines above and below a font are as blank as its own top and
// bottom lines, readings one line apart explain the bytes equally well:
// find says nothing rather than guess.
TEST(FindPlanted, AFontWithBlankEdgesAmongZerosIsNotGuessed) {
    const Bytes terminus32 = shipped("terminus32.16x32");
    Bytes image(0x5001);
    image.insert(image.end(), terminus32.begin(), terminus32.end());
    image.resize(image.size() + 0x5000);
    EXPECT_EQ(findLines(image), Lines{});
    // With code after it, the line below shows it is not the font's.
    Bytes coded(0x5001);
    coded.insert(coded.end(), terminus32.begin(), terminus32.end());
    const Bytes code = m68kCode(0x4000);
    coded.insert(coded.end(), code.begin(), code.end());
    const Bytes before = m68kCode(0x5001, 8);
    std::copy(before.begin(), before.end(), coded.begin());
    EXPECT_EQ(findLines(coded), Lines{"16x32 05001 shape"});
}

TEST(FindGem, HeadersAndTheDataTheyNameInOneListing) {
    const Bytes terminus16 = shipped("terminus16.8x16"), fixed6 = shipped("fixed4x6.6x6"), vga8 = shipped("vga8.8x8");
    // The program's own GEM file: Intel order, pointers from the header.
    Bytes ownGem;
    writeGemFont(bitmapFontOf(k8x16.layout, testsupport::glyphsOf(k8x16, terminus16)), [&](const uint8_t* d, size_t n) { ownGem.insert(ownGem.end(), d, d + n); });
    // One made here, Motorola order, from a real 6x6 font's form.
    testsupport::GemBuild motorola;
    motorola.motorola = true, motorola.cellWidth = 6, motorola.formHeight = 6, motorola.form = fixed6;
    motorola.faceName = "Fixed \"4x6\"", motorola.pointSize = 6;
    // A proportional one: a header line, no data line.
    testsupport::GemBuild proportional;
    proportional.firstChar = 32, proportional.lastChar = 126, proportional.formHeight = 9;
    for (int c = 32; c <= 126; ++c) proportional.widths.push_back(uint16_t(4 + c % 4));
    proportional.faceName = "Swiss";

    Image image;
    image.add(m68kCode(0x1001));
    const size_t ownAt = image.size();
    image.expect("gem " + longOffsetHex(int64_t(ownAt)) + " header \"Atari 8x16 system font\" 10pt 8x16 00-FF data " +
                 longOffsetHex(int64_t(ownAt + 602)));
    image.expect("8x16 " + longOffsetHex(int64_t(ownAt + 602)) + " header");
    image.add(ownGem).add(englishText(0x333));
    const size_t motorolaAt = image.size();
    image.expect("gem " + longOffsetHex(int64_t(motorolaAt)) + " header \"Fixed \\\"4x6\\\"\" 6pt 6x6 00-FF data " +
                 longOffsetHex(int64_t(motorolaAt + 602)));
    image.expect("6x6 " + longOffsetHex(int64_t(motorolaAt + 602)) + " header");
    image.add(testsupport::buildGem(motorola)).add(m68kCode(0x99));
    const size_t proportionalAt = image.size();
    const Bytes proportionalGem = testsupport::buildGem(proportional);
    image.expect("gem " + longOffsetHex(int64_t(proportionalAt)) + " header \"Swiss\" 10pt 7x9 20-7E data " +
                 longOffsetHex(int64_t(proportionalAt + 88 + 2 * 96)));
    image.add(proportionalGem).add(m68kCode(0x100, 3));
    // A GEM file cut inside its form: the header stands, its data does not.
    testsupport::GemBuild cut;
    cut.form = vga8;
    Bytes cutGem = testsupport::buildGem(cut);
    cutGem.resize(cutGem.size() - 1000);
    const size_t cutAt = image.size();
    image.expect("gem " + longOffsetHex(int64_t(cutAt)) + " header \"Test face\" 10pt 8x8 00-FF data ?");
    image.add(cutGem);

    EXPECT_EQ(findLines(image.bytes()), image.expected());
}

TEST(FindGem, RomImageHeadersPointWithAbsoluteAddresses) {
    const uint32_t base = 0x00FC0000;
    const Bytes fonts[] = {shipped("fixed4x6.6x6"), shipped("vga8.8x8"), shipped("fixed16.8x16")};
    Image image;
    image.add(testsupport::romHeader(base, 0x30)).add(m68kCode(0x1231));
    const char* faces[] = {"6x6 system font", "8x8 system font", "8x16 system font"};
    for (size_t k = 0; k < 3; ++k) {
        testsupport::GemBuild b;
        b.motorola = true, b.flags = 0x000D, b.faceName = faces[k];
        b.cellWidth = uint16_t(kFontKinds[k].layout.width), b.formHeight = uint16_t(kFontKinds[k].layout.height);
        b.form = fonts[k];
        b.pointerBase = base + uint32_t(image.size());
        const std::string at = longOffsetHex(int64_t(image.size())), data = longOffsetHex(int64_t(image.size() + 602));
        image.expect("gem " + at + " header \"" + faces[k] + "\" 10pt " + std::string(kFontKinds[k].name) +
                     " 00-FF data " + data);
        image.expect(std::string(kFontKinds[k].name) + " " + data + " header");
        image.add(testsupport::buildGem(b)).add(m68kCode(0x101 + 64 * k, uint32_t(k)));
    }
    EXPECT_EQ(findLines(image.bytes()), image.expected());
}

// The rounds of 64 offsets only pass over offsets; what they let by is
// confirmed one offset at a time. They must never pass over one that the
// offset-by-offset look takes.
TEST(FirstLook, RoundsPassOverNothingTheOffsetByOffsetLookTakes) {
    Bytes bytes;
    auto add = [&](const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); };
    add(m68kCode(0x3001));
    add(shipped("vga8.8x8"));
    add(Bytes(0x1003));
    add(shipped("fixed4x6.6x6"));
    add(noiseBytes(0x777));
    add(shipped("terminus32.16x32"));
    add(englishText(0x555));
    add(testsupport::buildGem(testsupport::GemBuild{}));
    add(testsupport::makeFont(kFontKinds[2], 9));
    add(testsupport::makeFont(kFontKinds[0], 2));
    add(m68kCode(0x20000, 6));
    add(shipped("vga16.8x16"));
    add(Bytes(0x5000));
    // Everything, and searches for less (as scan's and the tests' scopes ask).
    for (CandidateMask wanted : {kEverything, CandidateMask{1}, CandidateMask{2 | 4}, CandidateMask{8}, kMayBeGemHeader,
                                 kMayBeGlyphSpace, kAnySignature | kMayBePsfHeader, kEverything & ~kMayBeGlyphSpace}) {
        std::vector<std::tuple<size_t, CandidateMask, uint32_t>> offsetByOffset, rounds;
        for (size_t at = 0; at < bytes.size(); ++at) {
            CandidateMask mask = candidateMaskAt(bytes.data(), bytes.size(), at, wanted);
            const uint32_t cells = (wanted & kMayBeGlyphSpace) ? spaceCellsAt(bytes.data(), bytes.size(), at) : 0;
            if (cells) mask |= kMayBeGlyphSpace;
            if (mask) offsetByOffset.push_back({at, mask, cells});
        }
        forEachCandidate(bytes.data(), bytes.size(), 0, bytes.size(), wanted,
                         [&](size_t at, CandidateMask mask, uint32_t cells) { rounds.push_back({at, mask, cells}); });
        if (wanted == kEverything) ASSERT_GT(offsetByOffset.size(), 100u);
        EXPECT_EQ(rounds, offsetByOffset) << "wanted " << wanted;
    }
}

// Each map's bits against the bytes themselves, made on each kind of
// vectors and in plain code, at distances that start a byte of the map and that do
// not, over bytes whose count is no multiple of 64.
template <ByteTest test, size_t... distance>
void expectRoundBits(const ByteBits& bits, const Bytes& bytes, size_t offset, std::index_sequence<distance...>) {
    auto passes = [&](size_t at) {
        switch (test) {
        case ByteTest::Zero: return bytes[at] == 0;
        case ByteTest::BelowFour: return bytes[at] < 4;
        case ByteTest::PairZero: return bytes[at] == 0 && bytes[at + 1] == 0;
        case ByteTest::FourInked: return bytes[at] && bytes[at + 1] && bytes[at + 2] && bytes[at + 3];
        case ByteTest::Control: return bytes[at] < 0x20 || bytes[at] == 0x7F;
        case ByteTest::SpanOfSixteen: return bytes[at + 2] >= bytes[at] + kFewestGemGlyphs - 1;
        }
        return false;
    };
    for (const auto [d, got] : {std::pair{distance, bits.round(offset).template bits<test, distance>()}...}) {
        uint64_t expected = 0;
        for (size_t k = 0; k < 64; ++k) expected |= uint64_t{passes(offset + d + k)} << k;
        ASSERT_EQ(got, expected) << "offset " << offset << " distance " << d;
    }
}

TEST(FirstLook, ByteMapsHoldWhatTheBytesSay) {
    Bytes bytes = m68kCode(0x1000);
    auto add = [&](const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); };
    add(shipped("vga8.8x8"));
    add(Bytes(333));
    for (const MarkPair& pair : kMarkPairs) {
        add(Bytes(pair.distance, 0x55));
        add({pair.first, pair.second, 0x01, 0x02, 0x03});
    }
    for (const StreamMark& mark : kStreamMarks) add({0x55, mark[0], mark[1], 0x03});
    add(noiseBytes(0x900));
    add(englishText(0x300));
    const size_t count = bytes.size() - 1500;  // 1500 past the map stay readable
    ASSERT_NE(count % 64, 0u);
    using Distances = std::index_sequence<0, 1, 3, 7, 8, 9, 63, 64, 65, 127, 200, 1001>;
    for (ByteBits::Make make : {ByteBits::Make::Avx512, ByteBits::Make::Avx2, ByteBits::Make::Plain}) {
        ByteBits bits;
        bits.map(bytes.data(), count, make);
        for (size_t offset = 0; offset + 1001 + 67 <= count; offset += 64) {
            expectRoundBits<ByteTest::Zero>(bits, bytes, offset, Distances{});
            expectRoundBits<ByteTest::BelowFour>(bits, bytes, offset, Distances{});
            expectRoundBits<ByteTest::PairZero>(bits, bytes, offset, Distances{});
            expectRoundBits<ByteTest::FourInked>(bits, bytes, offset, Distances{});
            expectRoundBits<ByteTest::Control>(bits, bytes, offset, Distances{});
            expectRoundBits<ByteTest::SpanOfSixteen>(bits, bytes, offset, Distances{});
        }
        size_t marked = 0;
        for (size_t offset = 0; offset < count; ++offset) {
            const bool expected = streamMarkAt(&bytes[offset]) ||
                                  std::any_of(kMarkPairs.begin(), kMarkPairs.end(), [&](const MarkPair& pair) {
                                      return bytes[offset + pair.distance] == pair.first &&
                                             bytes[offset + pair.distance + 1] == pair.second;
                                  });
            marked += expected;
            ASSERT_EQ(bool(bits.round(offset / 64 * 64).marks() >> (offset % 64) & 1), expected) << offset;
        }
        EXPECT_GE(marked, kMarkPairs.size() + kStreamMarks.size());
        for (size_t offset : {size_t{0}, size_t{0x1000}, size_t{0x1000 + 2048 + 1}, count - 1}) {
            size_t next = offset;
            while (next < count && bytes[next] == 0) ++next;
            EXPECT_EQ(bits.nextNonZero(offset), next) << offset;
        }
    }
}

// Bytes of 0xFF, but for one font past the 4 GiB mark, made up as they are
// asked for rather than held.
class FarFontSource : public ByteSource {
public:
    FarFontSource(Bytes font, int64_t fontAt, int64_t size) : font_(std::move(font)), fontAt_(fontAt), size_(size) {}
    int64_t size() const override { return size_; }
    bool readAt(int64_t offset, std::span<uint8_t> out) const override {
        if (offset < 0 || offset + int64_t(out.size()) > size_) return false;
        std::fill(out.begin(), out.end(), 0xFF);
        for (size_t i = 0; i < font_.size(); ++i) {
            const int64_t at = fontAt_ + int64_t(i) - offset;
            if (at >= 0 && at < int64_t(out.size())) out[size_t(at)] = font_[i];
        }
        return true;
    }

private:
    Bytes font_;
    int64_t fontAt_, size_;
};

TEST(FindLargeFiles, OffsetsPastFourGiB) {
    const int64_t fontAt = (int64_t{1} << 32) + 0x4001;
    const FarFontSource source(shipped("vga8.8x8"), fontAt, fontAt + 0x3000);
    Lines lines;
    findFonts(source, [&](const FoundFont& f) { lines.push_back(findLineText(f)); });
    EXPECT_EQ(lines, Lines{"8x8 100004001 shape"});
}

// A file of a few mebibytes whose fonts lie across the places where one
// worker's pieces end and another's begin.
Image fontsAcrossWorkersPieces() {
    const Bytes vga8 = shipped("vga8.8x8"), vga16 = shipped("vga16.cp437"), terminus32 = shipped("terminus32.16x32");
    const Bytes emutos16 = shipped("emutos.8x16");
    Image image;
    image.add(m68kCode((1 << 20) - 0x801)).font(vga8, k8x8);
    image.add(englishText((2 << 20) - 0x1000 - image.size())).font(vga16, "8x16-glyphs");
    image.add(noiseBytes((3 << 20) - 0x2000 - image.size(), 2)).font(terminus32, k16x32);
    image.add(m68kCode((3 << 20) + (1 << 18) - 9 - image.size(), 4)).font(emutos16, k8x16, "signature");
    image.add(m68kCode(0x5000, 3));
    return image;
}

TEST(FindWorkers, AnyNumberOfWorkersGivesOneWorkersLines) {
    const Image image = fontsAcrossWorkersPieces();
    ASSERT_EQ(findLines(image.bytes(), 1), image.expected());
    for (unsigned workers : {2u, 3u, 8u}) {
        SCOPED_TRACE(workers);
        EXPECT_EQ(findLines(image.bytes(), workers), image.expected());
    }
}

// The bytes of a file that cannot be read from `failAt` on.
class FailingSource : public ByteSource {
public:
    FailingSource(const Bytes& bytes, int64_t failAt) : bytes_(bytes), failAt_(failAt) {}
    int64_t size() const override { return int64_t(bytes_.size()); }
    bool readAt(int64_t offset, std::span<uint8_t> out) const override {
        if (offset < 0 || offset + int64_t(out.size()) > std::min(failAt_, size())) return false;
        std::copy_n(bytes_.begin() + offset, out.size(), out.begin());
        return true;
    }

private:
    const Bytes& bytes_;
    int64_t failAt_;
};

// The lines of the pieces before the one that cannot be read go out (but
// for the last few, which wait for lines that may yet come before them).
TEST(FindWorkers, AReadThatFailsEndsTheSearchAfterTheLinesBeforeIt) {
    const Image image = fontsAcrossWorkersPieces();
    const FailingSource source(image.bytes(), (5 << 19) + 3);
    for (unsigned workers : {1u, 2u, 3u}) {
        SCOPED_TRACE(workers);
        Lines lines;
        FindScope scope;
        scope.workers = workers;
        EXPECT_THROW(findFonts(source, [&](const FoundFont& f) { lines.push_back(findLineText(f)); }, scope), GlyphError);
        EXPECT_EQ(lines, Lines(image.expected().begin(), image.expected().begin() + 2));
    }
}

TEST(FindLine, OffsetsTakeAsManyDigitsAsTheyNeed) {
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {0, "00000"}, {0x4001, "04001"}, {0xFFFFF, "FFFFF"}, {0x100000, "100000"},
        {0xFFFFFFFF, "FFFFFFFF"}, {0x100000000, "100000000"}, {0x123456789AB, "123456789AB"},
    };
    for (const auto& [offset, text] : cases) EXPECT_EQ(longOffsetHex(offset), text);
}

}  // namespace
}  // namespace glyph
