// PSF console font headers: Debian's console fonts found wherever they are
// planted, hand-made headers that break one rule each refused beside the
// same headers whole, and no header made of noise, machine code or data.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string_view>

#include "finder/psfheader.h"
#include "testsupport/surroundings.h"
#include "testsupport/testfiles.h"

namespace glyph {

void PrintTo(const PsfHeader& h, std::ostream* out) {
    *out << "PSF" << h.version << " " << h.glyphCount << " glyphs " << h.width << "x" << h.height << " at "
         << h.glyphsAt << (h.unicodeTable ? " with a table" : "");
}

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::m68kCode;
using testsupport::noiseBytes;

const std::filesystem::path kConsoleFonts = "/usr/share/consolefonts";
constexpr const char* kConsoleFontPackages = "packages console-setup-linux and console-data";

// The fonts shipped in tests/data (see its README).
Bytes shipped(const std::string& name) {
    std::ifstream in(std::string(GLYPHOSCOPE_SOURCE_DIR) + "/tests/data/" + name, std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) throw std::runtime_error("missing tests/data/" + name);
    return bytes;
}

std::optional<PsfHeader> headerIn(const Bytes& file, size_t window = SIZE_MAX) {
    return psfHeaderAt(std::span(file).first(std::min(window, file.size())), int64_t(file.size()));
}

// The header at `at` as the finder sees it, with a window of the file's
// bytes from there at hand.
std::optional<PsfHeader> headerAt(const Bytes& bytes, size_t at) {
    constexpr size_t kWindow = size_t{300} << 10;
    const size_t left = bytes.size() - at;
    return psfHeaderAt(std::span(bytes.data() + at, std::min(kWindow, left)), int64_t(left));
}

// Every offset of `bytes` where a header is found, asked at every offset
// and not only where the first look passes.
std::vector<int64_t> headersIn(const Bytes& bytes) {
    std::vector<int64_t> found;
    for (size_t at = 0; at < bytes.size(); ++at) {
        if (!headerAt(bytes, at)) continue;
        found.push_back(int64_t(at));
        EXPECT_TRUE(mayBePsfHeader(bytes.data() + at)) << "the first look passes over a header at " << at;
    }
    return found;
}

Bytes joined(std::initializer_list<Bytes> pieces) {
    Bytes out;
    for (const Bytes& piece : pieces) out.insert(out.end(), piece.begin(), piece.end());
    return out;
}

// --- Debian's console fonts ---

struct ConsoleFont {
    const char* file;  // in /usr/share/consolefonts; none of them has bytes after its font
    PsfHeader header;
};

void PrintTo(const ConsoleFont& font, std::ostream* out) { *out << font.file; }

class DebianConsoleFont : public testing::TestWithParam<ConsoleFont> {};

// Alone, planted among code and noise, and cut by one byte: by the file's
// end it is broken; by the window's end a PSF2 header or a table still
// speaks for it, a PSF1 font without a table needs its glyphs at hand.
TEST_P(DebianConsoleFont, FoundAloneAndPlantedAndRefusedCutShort) {
    const ConsoleFont& font = GetParam();
    const Bytes file = testsupport::readGzipFile(kConsoleFonts / font.file);
    if (file.empty()) GTEST_SKIP() << font.file << " is not installed (" << kConsoleFontPackages << ")";

    const std::optional<PsfHeader> alone = headerIn(file);
    ASSERT_EQ(alone, font.header);
    const int64_t glyphsEnd = alone->glyphsAt + layoutOf(*alone).byteLength();
    if (alone->unicodeTable) {
        EXPECT_LT(glyphsEnd, int64_t(file.size()));
    } else {
        EXPECT_EQ(glyphsEnd, int64_t(file.size())) << "the layout covers the glyphs exactly";
    }

    const Bytes before = m68kCode(0x3001), planted = joined({before, file, noiseBytes(0x1003)});
    EXPECT_EQ(headersIn(planted), std::vector<int64_t>{int64_t(before.size())});

    const Bytes cutByFile(file.begin(), file.end() - 1);
    EXPECT_EQ(headerIn(cutByFile), std::nullopt);
    const bool speaksWithoutAll = alone->version == 2 || alone->unicodeTable;
    EXPECT_EQ(headerIn(file, file.size() - 1).has_value(), speaksWithoutAll);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, DebianConsoleFont,
    testing::Values(ConsoleFont{"alt-8x16.psf.gz", {1, 256, 8, 16, 4, false}},
                    ConsoleFont{"gr8x6.psf.gz", {1, 256, 8, 6, 4, false}},
                    ConsoleFont{"lat9-08.psf.gz", {1, 256, 8, 8, 4, false}},
                    ConsoleFont{"Lat15-VGA16.psf.gz", {1, 256, 8, 16, 4, true}},
                    ConsoleFont{"Uni2-VGA16.psf.gz", {1, 512, 8, 16, 4, true}},
                    ConsoleFont{"brl-16.psf.gz", {1, 256, 8, 16, 4, true}},
                    ConsoleFont{"Lat15-Terminus32x16.psf.gz", {2, 256, 16, 32, 32, true}},
                    ConsoleFont{"Uni3-Terminus32x16.psf.gz", {2, 512, 16, 32, 32, true}},
                    ConsoleFont{"Uni2-Terminus12x6.psf.gz", {2, 512, 6, 12, 32, true}}),
    [](const testing::TestParamInfo<ConsoleFont>& info) {
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(PsfHeader, EveryDebianConsoleFontIsFoundAtAnOddOffset) {
    std::vector<std::string> names;
    if (std::filesystem::is_directory(kConsoleFonts))
        for (const std::string& name : testsupport::filesIn(kConsoleFonts))
            if (name.ends_with(".psf.gz") || name.ends_with(".psfu.gz")) names.push_back(name);
    if (names.empty()) GTEST_SKIP() << kConsoleFonts << " holds no PSF fonts (" << kConsoleFontPackages << ")";
    const Bytes before = noiseBytes(0x801, 4), after = m68kCode(0x400, 9);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Bytes planted = joined({before, testsupport::readGzipFile(kConsoleFonts / name), after});
        EXPECT_EQ(headersIn(planted), std::vector<int64_t>{int64_t(before.size())});
    }
}

// --- Hand-made headers ---

// A PSF1 table: per glyph the given 16-bit values, then 0xFFFF.
Bytes psf1Table(const std::vector<std::vector<uint16_t>>& entries) {
    Bytes out;
    const auto put = [&](uint16_t value) { out.insert(out.end(), {uint8_t(value), uint8_t(value >> 8)}); };
    for (const std::vector<uint16_t>& entry : entries) {
        for (uint16_t value : entry) put(value);
        put(0xFFFF);
    }
    return out;
}

// A PSF2 table: per glyph the given bytes, then 0xFF.
Bytes psf2Table(const std::vector<Bytes>& entries) {
    Bytes out;
    for (const Bytes& entry : entries) {
        out.insert(out.end(), entry.begin(), entry.end());
        out.push_back(0xFF);
    }
    return out;
}

// `count` entries of `entry`, or one character each when none is given:
// `first` + g for glyph g.
std::vector<std::vector<uint16_t>> psf1Entries(int count, std::vector<uint16_t> entry = {}, uint16_t first = 0x100) {
    std::vector<std::vector<uint16_t>> entries;
    for (int g = 0; g < count; ++g) entries.push_back(entry.empty() ? std::vector<uint16_t>{uint16_t(first + g)} : entry);
    return entries;
}
std::vector<Bytes> psf2Entries(int count, Bytes entry = {}) {
    std::vector<Bytes> entries;
    for (int g = 0; g < count; ++g)  // U+0100 on in UTF-8
        entries.push_back(entry.empty() ? Bytes{uint8_t(0xC4 + g / 64), uint8_t(0x80 + g % 64)} : entry);
    return entries;
}

Bytes psf1(uint8_t mode, uint8_t height, const Bytes& glyphs, const Bytes& table = {}) {
    return joined({{0x36, 0x04, mode, height}, glyphs, table});
}

Bytes patched32(Bytes file, size_t at, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) file[at + size_t(shift / 8)] = uint8_t(value >> shift);
    return file;
}

struct Psf2Fields {
    uint32_t version = 0, headerSize = 32, flags = 0, length = 256, charSize = 64, height = 32, width = 16;
};

Bytes psf2(const Psf2Fields& f, const Bytes& glyphs, const Bytes& table = {}) {
    Bytes out{0x72, 0xB5, 0x4A, 0x86};
    out.resize(std::max<size_t>(kPsf2HeaderBytes, f.headerSize));
    const uint32_t fields[] = {f.version, f.headerSize, f.flags, f.length, f.charSize, f.height, f.width};
    for (size_t i = 0; i < std::size(fields); ++i) out = patched32(std::move(out), 4 + 4 * i, fields[i]);
    return joined({out, glyphs, table});
}

// Braille cells of 8x16: dots of 2x2 pixels for the bits of the glyph's
// number, each cell different, no strokes and no blank space.
Bytes brailleGlyphs() {
    Bytes out(256 * 16);
    for (int g = 0; g < 256; ++g)
        for (int dot = 0; dot < 8; ++dot) {
            if (!(g >> dot & 1)) continue;
            const int row = 1 + dot % 4 * 4;
            const uint8_t pixels = dot < 4 ? 0x60 : 0x06;
            out[size_t(g * 16 + row)] |= pixels;
            out[size_t(g * 16 + row + 1)] |= pixels;
        }
    return out;
}

// Glyphs of 8x16, each different and symmetric: the bits of the glyph's
// number as the rows `low` (bits 0..3) and `high` (4..7) on every other row.
// The space is blank.
Bytes scattered(uint8_t low, uint8_t high) {
    Bytes out(256 * 16);
    for (int g = 0; g < 256; ++g)
        for (int bit = 0; bit < 8; ++bit)
            if (g != ' ' && (g >> bit & 1)) out[size_t(g * 16 + 2 * bit)] = bit < 4 ? low : high;
    return out;
}

// Each glyph of 16 rows with blank rows added below to `height`.
Bytes tallerGlyphs(const Bytes& glyphs16, int height) {
    Bytes out;
    for (size_t g = 0; g < glyphs16.size() / 16; ++g) {
        out.insert(out.end(), glyphs16.begin() + long(g * 16), glyphs16.begin() + long(g * 16 + 16));
        out.resize(out.size() + size_t(height - 16));
    }
    return out;
}

struct HeaderCase {
    const char* what;
    Bytes file;
    std::optional<PsfHeader> expected;
    size_t window = SIZE_MAX;  // bytes at hand from the header on; the file goes on to its end
};

TEST(PsfHeader, HandMadeHeadersWholeAndBrokenOneRuleAtATime) {
    const Bytes vga16 = shipped("vga16.cp437"), terminus32 = shipped("terminus32.cp437");
    const Bytes braille = brailleGlyphs(), dots = scattered(0x81, 0x24), dashes = scattered(0xC3, 0x18), blank(256 * 16, 0);
    const Bytes psf1Named = psf1Table(psf1Entries(256)), psf2Named = psf2Table(psf2Entries(256));
    const PsfHeader vga{1, 256, 8, 16, 4, false}, vgaTable{1, 256, 8, 16, 4, true};
    const PsfHeader terminus{2, 256, 16, 32, 32, false}, terminusTable{2, 256, 16, 32, 32, true};
    const Psf2Fields plain, withTable{.flags = 1};
    const auto psf2Bad = [&](const Bytes& badEntry) {
        std::vector<Bytes> entries = psf2Entries(256);
        entries[100] = badEntry;
        return psf2(withTable, terminus32, psf2Table(entries));
    };
    const auto psf1Bad = [&](const std::vector<uint16_t>& badEntry) {
        std::vector<std::vector<uint16_t>> entries = psf1Entries(256);
        entries[100] = badEntry;
        return psf1(0x02, 16, vga16, psf1Table(entries));
    };
    const Bytes psf1Whole = psf1(0x02, 16, vga16, psf1Named), psf2Whole = psf2(withTable, terminus32, psf2Named);
    const auto tiny = [](uint32_t length) {
        return psf2(Psf2Fields{.length = length, .charSize = 1, .height = 1, .width = 8}, Bytes(length, 0x18));
    };

    const std::vector<HeaderCase> cases = {
        {"PSF1 without a table", psf1(0, 16, vga16), vga},
        {"PSF1 with a table", psf1Whole, vgaTable},
        {"PSF1 with a table holding sequences", psf1(0x06, 16, vga16, psf1Table(psf1Entries(256, {0x41, 0xFFFE, 0x41, 0x30A}))),
         vgaTable},
        {"PSF1 whose sequences bit alone says there is a table", psf1(0x04, 16, vga16, psf1Named), vgaTable},
        {"PSF1 of 512 glyphs", psf1(0x01, 16, joined({vga16, vga16})), PsfHeader{1, 512, 8, 16, 4, false}},
        {"PSF1 of 32 lines", psf1(0, 32, tallerGlyphs(vga16, 32)), PsfHeader{1, 256, 8, 32, 4, false}},
        {"PSF1 of Braille cells, which its table of Braille patterns vouches for",
         psf1(0x02, 16, braille, psf1Table(psf1Entries(256, {}, 0x2800))), vgaTable},
        {"PSF1 glyphs not in code page 437's order, with a table that says where they are", [&] {
             Bytes shifted(vga16.begin() + 16, vga16.end());
             shifted.insert(shifted.end(), vga16.begin(), vga16.begin() + 16);
             return psf1(0x02, 16, shifted, psf1Table(psf1Entries(256, {}, 1)));  // glyph g is character g + 1
         }(), vgaTable},
        {"PSF1 of Braille cells whose table names other characters", psf1(0x02, 16, braille, psf1Named), std::nullopt},
        {"PSF1 whose table the window cuts short", psf1Whole, vgaTable, psf1Whole.size() - 3},
        {"PSF2 without a table", psf2(plain, terminus32), terminus},
        {"PSF2 with a table", psf2Whole, terminusTable},
        {"PSF2 with a table holding sequences", psf2(withTable, terminus32, psf2Table(psf2Entries(256, {'A', 0xFE, 'A', 0xCC, 0x8A}))),
         terminusTable},
        {"PSF2 of four-byte characters", psf2(withTable, terminus32, psf2Table(psf2Entries(256, {0xF0, 0x9F, 0x98, 0x80}))),
         terminusTable},
        {"PSF2 with a header of 40 bytes", psf2(Psf2Fields{.headerSize = 40}, terminus32), PsfHeader{2, 256, 16, 32, 40, false}},
        {"PSF2 whose glyphs lie past the window", psf2(plain, terminus32), terminus, kPsf2HeaderBytes},
        {"PSF2 whose table the window cuts short", psf2Whole, terminusTable, psf2Whole.size() - 1},
        {"PSF2 of 4096 glyphs", tiny(4096), PsfHeader{2, 4096, 8, 1, 32, false}},

        {"PSF1 header alone", psf1(0, 16, {}), std::nullopt},
        {"PSF1 glyphs cut short by the file's end", psf1(0, 16, Bytes(vga16.begin(), vga16.end() - 1)), std::nullopt},
        {"PSF1 glyphs cut short by the window", psf1(0, 16, vga16), std::nullopt, vga16.size()},
        {"PSF1 with an unknown mode bit", psf1(0x08, 16, vga16), std::nullopt},
        {"PSF1 of 33 lines", psf1(0, 33, tallerGlyphs(vga16, 33)), std::nullopt},
        {"PSF1 that says 512 glyphs and holds 256", psf1(0x01, 16, vga16), std::nullopt},
        {"PSF1 of Braille cells without a table", psf1(0, 16, braille), std::nullopt},
        {"PSF1 of Braille cells whose table names nothing", psf1(0x02, 16, braille, psf1Table(std::vector<std::vector<uint16_t>>(256))),
         std::nullopt},
        {"PSF1 of blank glyphs with a table", psf1(0x02, 16, blank, psf1Named), std::nullopt},
        {"PSF1 of Braille cells whose table names a character a glyph in no order, as a jump table does", [&] {
             Bytes table;
             for (int g = 0; g < 256; ++g)  // int32 offsets just below 0: lo hi FF FF
                 table.insert(table.end(), {uint8_t(g * 37), 0x40, 0xFF, 0xFF});
             return psf1(0x02, 16, braille, table);
         }(), std::nullopt},
        {"PSF1 glyphs not in code page 437's order, without a table", [&] {
             Bytes shifted(vga16.begin() + 16, vga16.end());
             shifted.insert(shifted.end(), vga16.begin(), vga16.begin() + 16);
             return psf1(0, 16, shifted);
         }(), std::nullopt},
        {"PSF1 glyphs with a dot in one corner each, nothing symmetric, without a table", [&] {
             Bytes marked = vga16;
             for (size_t g = 0; g < 256; ++g)
                 if (g != ' ') marked[g * 16 + 15] |= 0x80;
             return psf1(0, 16, marked);
         }(), std::nullopt},
        {"PSF1 glyphs each broken by a blank row, without a table", [&] {
             Bytes broken = vga16;
             for (size_t g = 0; g < 256; ++g) {
                 const auto rows = broken.begin() + long(g * 16);
                 const auto inked = std::find_if(rows, rows + 16, [](uint8_t row) { return row != 0; });
                 if (inked != rows + 16 && inked + 1 != rows + 16) *(inked + 1) = 0;
             }
             return psf1(0, 16, broken);
         }(), std::nullopt},
        {"PSF1 small letters off their baseline, without a table", [&] {
             Bytes raised = vga16;
             int shift = 0;
             for (char letter : std::string_view("acemnorsuvwxz")) {
                 const auto rows = raised.begin() + long(letter) * 16;
                 std::rotate(rows, rows + ++shift % 4, rows + 16);
             }
             return psf1(0, 16, raised);
         }(), std::nullopt},
        {"PSF1 of scattered symmetric dots, a blank space among them, without a table", psf1(0, 16, dots), std::nullopt},
        {"PSF1 of short dashes on every other row, without a table", psf1(0, 16, dashes), std::nullopt},
        {"PSF1 table missing its last terminator", Bytes(psf1Whole.begin(), psf1Whole.end() - 2), std::nullopt},
        {"PSF1 table with an empty sequence", psf1Bad({0x41, 0xFFFE}), std::nullopt},
        {"PSF1 table with a surrogate", psf1Bad({0xD83D}), std::nullopt},
        {"PSF1 table whose glyph stands for 257 characters", psf1Bad(std::vector<uint16_t>(257, 0x41)), std::nullopt},
        {"PSF1 table whose glyph stands for 256 characters", psf1Bad(std::vector<uint16_t>(256, 0x41)), vgaTable},

        {"PSF2 header cut short", Bytes(psf2Whole.begin(), psf2Whole.begin() + 31), std::nullopt},
        {"PSF2 of version 1", psf2(Psf2Fields{.version = 1}, terminus32), std::nullopt},
        {"PSF2 with a header of 31 bytes", psf2(Psf2Fields{.headerSize = 31}, terminus32), std::nullopt},
        {"PSF2 with an unknown flag", psf2(Psf2Fields{.flags = 2}, terminus32), std::nullopt},
        {"PSF2 whose glyph size does not fit its cell", psf2(Psf2Fields{.charSize = 65}, Bytes(256 * 65, 0x18)), std::nullopt},
        {"PSF2 of width 0", psf2(Psf2Fields{.charSize = 0, .width = 0}, {}), std::nullopt},
        {"PSF2 of width 33", psf2(Psf2Fields{.charSize = 160, .width = 33}, Bytes(256 * 160, 0x18)), std::nullopt},
        {"PSF2 of height 65", psf2(Psf2Fields{.charSize = 130, .height = 65}, Bytes(256 * 130, 0x18)), std::nullopt},
        {"PSF2 of no glyphs", psf2(Psf2Fields{.length = 0}, {}), std::nullopt},
        {"PSF2 of 4097 glyphs", tiny(4097), std::nullopt},
        {"PSF2 glyphs cut short by the file's end", psf2(plain, Bytes(terminus32.begin(), terminus32.end() - 1)), std::nullopt},
        {"PSF2 whose header size leads past the file's end", patched32(psf2(plain, terminus32), 8, 1 << 20), std::nullopt},
        {"PSF2 table missing its last terminator", Bytes(psf2Whole.begin(), psf2Whole.end() - 1), std::nullopt},
        {"PSF2 table cut inside a character", Bytes(psf2Whole.begin(), psf2Whole.end() - 2), std::nullopt},
        {"PSF2 table with an empty sequence", psf2Bad({'A', 0xFE}), std::nullopt},
        {"PSF2 table with an overlong character", psf2Bad({0xC0, 0xA0}), std::nullopt},
        {"PSF2 table with a stray continuation byte", psf2Bad({0x80}), std::nullopt},
        {"PSF2 table with a surrogate", psf2Bad({0xED, 0xA0, 0x80}), std::nullopt},
        {"PSF2 table with a character past U+10FFFF", psf2Bad({0xF4, 0x90, 0x80, 0x80}), std::nullopt},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(headerIn(c.file, c.window), c.expected);
        if (c.expected) {
            EXPECT_TRUE(mayBePsfHeader(c.file.data()));
        }
    }
}

// --- Bytes that are no font ---

// PSF1's magic is two bytes: headers turn up every 64 KiB of noise, code or
// data, and none of them may pass.
TEST(PsfHeader, NoHeaderInNoiseCodeOrThisProgram) {
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"noise", noiseBytes(size_t{4} << 20, 17)},
        {"68000 code", m68kCode(size_t{4} << 20, 23)},
        {"this test program", testsupport::readFile("/proc/self/exe")},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // This program is the smallest: some hundred KiB in an optimised build.
        ASSERT_GT(bytes.size(), size_t{64} << 10);
        EXPECT_EQ(headersIn(bytes), std::vector<int64_t>{});
    }
}

// Where the magic does turn up, the glyphs and the table must refuse it:
// PSF1 headers of 256 and 512 glyphs, with and without a table, of the
// common heights, written over this program's code and data, over sparse
// flags and over noise, every few hundred bytes.
TEST(PsfHeader, Psf1HeadersWrittenOverDataAreRefused) {
    Bytes sparse = noiseBytes(size_t{1} << 20, 31);
    for (size_t i = 0; i < sparse.size(); ++i) sparse[i] &= uint8_t(sparse[(i * 7 + 3) % sparse.size()]);
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"this test program", testsupport::readFile("/proc/self/exe")},
        {"sparse flags", sparse},
        {"noise", noiseBytes(size_t{1} << 20, 37)},
    };
    for (const auto& [what, original] : cases) {
        SCOPED_TRACE(what);
        ASSERT_GT(original.size(), size_t{64} << 10);
        Bytes bytes = original;
        for (size_t at = 0; at + kPsf1HeaderBytes < bytes.size(); at += 487) {
            const std::array<uint8_t, kPsf1HeaderBytes> kept{bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
            for (uint8_t mode : {0x00, 0x01, 0x02})
                for (uint8_t height : {8, 14, 16}) {
                    std::copy_n(std::array<uint8_t, 4>{0x36, 0x04, mode, height}.begin(), 4, bytes.begin() + long(at));
                    EXPECT_EQ(headerAt(bytes, at), std::nullopt) << "at " << at << ", mode " << int(mode) << ", " << int(height) << " lines";
                }
            std::copy(kept.begin(), kept.end(), bytes.begin() + long(at));
        }
    }
}

}  // namespace
}  // namespace glyph
