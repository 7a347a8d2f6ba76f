// GEM font headers: found in either byte order, with pointers counted from
// the header or absolute in a ROM image, and never made from stray words.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>

#include "finder/gemheader.h"
#include "finder/rombase.h"
#include "formats/gem/gemwriter.h"
#include "testsupport/gembuilder.h"
#include "testsupport/surroundings.h"
#include "testsupport/testfiles.h"

namespace glyph {
namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::buildGem;
using testsupport::GemBuild;

// A real font of each kind, from tests/data.
Bytes shipped(const FontKind& kind) {
    const char* names[] = {"fixed4x6.6x6", "vga8.8x8", "vga16.8x16", "vga32.16x32"};
    std::ifstream in(std::string(GLYPHOSCOPE_SOURCE_DIR) + "/tests/data/" + names[fontKindIndex(kind)], std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) throw std::runtime_error(std::string("missing tests/data/") + names[fontKindIndex(kind)]);
    return bytes;
}

Bytes gemWrittenByTheProgram(const FontKind& kind) {
    Bytes file;
    writeGemFont(bitmapFontOf(kind.layout, testsupport::glyphsOf(kind, shipped(kind))),
                 [&](const uint8_t* data, size_t size) { file.insert(file.end(), data, data + size); });
    return file;
}

std::optional<GemFontHeader> headerAt(const Bytes& file, int64_t at, PointerBases bases = {}) {
    return findGemHeaderAt(MemorySource(file), at, bases);
}

TEST(GemHeader, TheProgramsOwnFilesNameTheirKindAndData) {
    for (const FontKind& kind : kFontKinds) {
        const Bytes file = gemWrittenByTheProgram(kind);
        std::optional<GemFontHeader> found = headerAt(file, 0);
        ASSERT_TRUE(found) << kind.name;
        EXPECT_EQ(found->order, ByteOrder::Intel);
        EXPECT_EQ(found->fields.faceName, "Atari " + std::string(kind.name) + " system font");
        EXPECT_EQ(found->fields.firstChar, 0);
        EXPECT_EQ(found->fields.lastChar, 255);
        EXPECT_EQ(found->fields.maxCharWidth, kind.layout.width);
        EXPECT_EQ(found->fields.formHeight, kind.layout.height);
        ASSERT_TRUE(found->dataAt);
        EXPECT_EQ(*found->dataAt, 88 + 2 * 257);
        EXPECT_EQ(found->kind, &kind);
        EXPECT_TRUE(mayBeGemHeader(file.data()));
    }
}

struct HandMadeCase {
    const char* what;
    GemBuild build;
    const FontKind* kind;  // what the data line names
};

TEST(GemHeader, HandMadeFilesInBothByteOrders) {
    GemBuild proportional;
    proportional.firstChar = 32;
    proportional.lastChar = 127;
    for (int c = 32; c <= 127; ++c) proportional.widths.push_back(uint16_t(3 + c % 6));
    proportional.formHeight = 11;
    proportional.pointSize = 12;
    GemBuild proportionalMotorola = proportional;
    proportionalMotorola.motorola = true;
    GemBuild mono8 = GemBuild{};
    GemBuild mono8Motorola = mono8;
    mono8Motorola.motorola = true;
    GemBuild mono6;
    mono6.cellWidth = 6, mono6.formHeight = 6, mono6.motorola = true;
    GemBuild mono16x32;
    mono16x32.cellWidth = 16, mono16x32.formHeight = 32;
    GemBuild mono8x14;  // the kinds' width but no kind's height
    mono8x14.formHeight = 14;
    GemBuild mono8Partial;  // 8x8 cells, but not all 256 characters
    mono8Partial.firstChar = 1;

    const std::vector<HandMadeCase> cases = {
        {"proportional, Intel", proportional, nullptr},
        {"proportional, Motorola", proportionalMotorola, nullptr},
        {"8x8 cells, Intel", mono8, &kFontKinds[1]},
        {"8x8 cells, Motorola", mono8Motorola, &kFontKinds[1]},
        {"6x6 cells, Motorola", mono6, &kFontKinds[0]},
        {"16x32 cells, Intel", mono16x32, &kFontKinds[3]},
        {"8x14 cells", mono8x14, nullptr},
        {"characters 1..255", mono8Partial, nullptr},
    };
    for (const HandMadeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Planted at an odd offset among other bytes: the pointers count from the header.
        Bytes file = testsupport::makeFiller(333);
        const Bytes gem = buildGem(c.build);
        file.insert(file.end(), gem.begin(), gem.end());
        const Bytes after = testsupport::makeFiller(50, 3);
        file.insert(file.end(), after.begin(), after.end());

        std::optional<GemFontHeader> found = headerAt(file, 333);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->order, c.build.motorola ? ByteOrder::Motorola : ByteOrder::Intel);
        EXPECT_EQ(found->fields.faceName, c.build.faceName);
        EXPECT_EQ(found->fields.pointSize, c.build.pointSize);
        EXPECT_EQ(found->fields.firstChar, c.build.firstChar);
        EXPECT_EQ(found->fields.lastChar, c.build.lastChar);
        ASSERT_TRUE(found->dataAt);
        EXPECT_EQ(*found->dataAt, 333 + 88 + 2 * (c.build.lastChar - c.build.firstChar + 2));
        EXPECT_EQ(found->kind, c.kind);
        // One byte on either side is no header.
        EXPECT_FALSE(headerAt(file, 332));
        EXPECT_FALSE(headerAt(file, 334));
    }
}

TEST(GemHeader, RomImagesPointWithAbsoluteAddresses) {
    const uint32_t base = 0x00E00000;
    Bytes rom = testsupport::romHeader(base, 0x301);  // odd length: the headers follow at odd offsets too
    std::vector<std::pair<size_t, const FontKind*>> planted;
    for (size_t k : {size_t{0}, size_t{1}, size_t{2}}) {
        GemBuild b;
        b.motorola = true;
        b.cellWidth = uint16_t(kFontKinds[k].layout.width);
        b.formHeight = uint16_t(kFontKinds[k].layout.height);
        b.pointerBase = base + uint32_t(rom.size());
        b.flags = 0x000D;
        const Bytes gem = buildGem(b);
        planted.push_back({rom.size(), &kFontKinds[k]});
        rom.insert(rom.end(), gem.begin(), gem.end());
        rom.push_back(0x4E);
    }
    const std::optional<uint32_t> romBase = romBaseOf(rom);
    ASSERT_EQ(romBase, base);
    for (auto [at, kind] : planted) {
        std::optional<GemFontHeader> found = headerAt(rom, int64_t(at), {romBase});
        ASSERT_TRUE(found) << at;
        EXPECT_EQ(found->order, ByteOrder::Motorola);
        ASSERT_TRUE(found->dataAt);
        EXPECT_EQ(*found->dataAt, int64_t(at) + 88 + 2 * 257);
        EXPECT_EQ(found->kind, kind);
        // Without the base the pointers lead nowhere.
        EXPECT_FALSE(headerAt(rom, int64_t(at), {}));
    }
}

TEST(GemHeader, NoBaseWithoutAnEvenNonZeroWordAtOffset8) {
    const std::vector<std::pair<Bytes, std::optional<uint32_t>>> cases = {
        {{}, std::nullopt},
        {Bytes(11, 0), std::nullopt},
        {Bytes(12, 0), std::nullopt},
        {{0x60, 0x2E, 2, 6, 0, 0xFC, 0, 0x30, 0, 0xFC, 0, 1}, std::nullopt},
        {{0x60, 0x2E, 2, 6, 0, 0xFC, 0, 0x30, 0, 0xFC, 0, 0}, 0x00FC0000u},
    };
    for (const auto& [bytes, base] : cases) EXPECT_EQ(romBaseOf(bytes), base);
}

// Each change breaks what holds the header together; none may give a header.
TEST(GemHeader, InconsistentHeadersAreNotHeaders) {
    const Bytes good = buildGem(GemBuild{});
    ASSERT_TRUE(headerAt(good, 0));
    using Change = std::function<void(Bytes&)>;
    auto set16 = [](size_t at, uint32_t v) { return Change([=](Bytes& b) { testsupport::put16(b, at, v, false); }); };
    auto set32 = [](size_t at, uint32_t v) { return Change([=](Bytes& b) { testsupport::put32(b, at, v, false); }); };
    const std::vector<std::pair<const char*, Change>> changes = {
        {"last character 256", set16(38, 256)},
        {"first after last", [](Bytes& b) { testsupport::put16(b, 36, 200, false), testsupport::put16(b, 38, 100, false); }},
        {"form height 0", set16(82, 0)},
        {"form height 513", set16(82, 513)},
        {"form width 0", set16(80, 0)},
        {"point size 0", set16(2, 0)},
        {"widest character 0", set16(50, 0)},
        {"control character in the name", [](Bytes& b) { b[6] = 0x07; }},
        {"offset table past the end", set32(72, uint32_t(good.size()) - 100)},
        {"offset table falls", set16(88 + 2 * 100, 1)},
        {"a character wider than the widest", [](Bytes& b) {
             for (size_t c = 101; c <= 256; ++c) testsupport::put16(b, 88 + 2 * c, uint32_t(c * 8 + 1), false);
         }},
        {"offset table past the form", set16(88 + 2 * 256, 8 * 256 + 1)},
        {"offset table not from 0", [](Bytes& b) {
             for (size_t c = 0; c <= 256; ++c) testsupport::put16(b, 88 + 2 * c, uint32_t(c * 7 + 8), false);
         }},
        {"form far wider than the characters", set16(80, 256 + 18)},
        {"all characters empty", [](Bytes& b) {
             for (size_t c = 0; c <= 256; ++c) testsupport::put16(b, 88 + 2 * c, 0, false);
         }},
        {"a form of noise", [](Bytes& b) {
             const Bytes noise = testsupport::makeFiller(b.size() - 602, 4);
             std::copy(noise.begin(), noise.end(), b.begin() + 602);
         }},
        {"a form of UTF-16 text", [](Bytes& b) {
             const Bytes text = testsupport::englishText(b.size());
             for (size_t i = 602; i + 1 < b.size(); i += 2) b[i] = text[i / 2], b[i + 1] = 0;
         }},
        {"a form of small numbers", [](Bytes& b) {
             for (size_t i = 602; i < b.size(); ++i) b[i] = uint8_t(i % 7 == 0 ? i % 5 : 0);
         }},
        {"a form with only a few characters drawn", [](Bytes& b) {
             std::fill(b.begin() + 602 + 15, b.end(), 0);
         }},
    };
    for (const auto& [what, change] : changes) {
        Bytes bad = good;
        change(bad);
        EXPECT_FALSE(headerAt(bad, 0)) << what;
    }
}

// Converters write the guide-line distances in any order (the half line
// above the ascent line, the top line below the form); GDOS draws without
// them, and so they decide nothing.
TEST(GemHeader, GuideLineDistancesInAnyOrder) {
    const std::vector<std::pair<const char*, std::array<uint16_t, 5>>> cases = {
        // top, ascent, half, descent, bottom
        {"half line above the ascent line", {7, 5, 6, 1, 1}},
        {"ascent above the top line", {5, 7, 4, 1, 1}},
        {"top line below the form", {9, 6, 4, 1, 1}},
        {"descent below the bottom line", {6, 5, 3, 3, 1}},
        {"all zero", {0, 0, 0, 0, 0}},
        {"all past the form", {300, 200, 400, 100, 50}},
    };
    for (const auto& [what, distances] : cases)
        for (bool motorola : {false, true}) {
            SCOPED_TRACE(std::string(what) + (motorola ? ", Motorola" : ", Intel"));
            GemBuild b;
            b.motorola = motorola;
            b.form = shipped(kFontKinds[1]);
            Bytes file = testsupport::makeFiller(101);
            const size_t at = file.size();
            Bytes gem = buildGem(b);
            for (size_t i = 0; i < distances.size(); ++i) testsupport::put16(gem, 40 + 2 * i, distances[i], motorola);
            file.insert(file.end(), gem.begin(), gem.end());
            std::optional<GemFontHeader> found = headerAt(file, int64_t(at));
            ASSERT_TRUE(found);
            EXPECT_EQ(found->order, motorola ? ByteOrder::Motorola : ByteOrder::Intel);
            EXPECT_EQ(found->fields.half, distances[2]);
            ASSERT_TRUE(found->dataAt);
            EXPECT_EQ(*found->dataAt, int64_t(at) + 602);
            EXPECT_EQ(found->kind, &kFontKinds[1]);
        }
}

TEST(GemHeader, AFormPastTheEndLeavesTheDataUnknown) {
    const Bytes whole = buildGem(GemBuild{});
    for (size_t cut : {size_t{88 + 514}, whole.size() - 1}) {
        const Bytes file(whole.begin(), whole.begin() + long(cut));
        std::optional<GemFontHeader> found = headerAt(file, 0);
        ASSERT_TRUE(found) << cut;
        EXPECT_FALSE(found->dataAt);
        EXPECT_EQ(found->kind, nullptr);
    }
    // Cut short, a header has only itself to show: a few characters, or
    // guide lines out of their usual order, are not enough.
    GemBuild few;
    few.firstChar = 65, few.lastChar = 75;
    Bytes oddLines = whole;
    testsupport::put16(oddLines, 44, 7, false);  // the half line above the ascent line
    ASSERT_TRUE(headerAt(oddLines, 0));
    for (const Bytes& header : {buildGem(few), oddLines})
        EXPECT_FALSE(headerAt(Bytes(header.begin(), header.end() - 1), 0));
    // Cut inside the table, nothing holds the header up.
    for (size_t cut = 0; cut < 88 + 514; cut += 37)
        EXPECT_FALSE(headerAt(Bytes(whole.begin(), whole.begin() + long(cut)), 0)) << cut;
}

TEST(GemHeader, StrayWordsMakeNoHeader) {
    // Pseudo-random bytes with the cheap test passed at every position:
    // the zero high bytes alone are no header.
    Bytes noise = testsupport::makeFiller(1 << 16, 9);
    for (size_t at = 0; at + 88 <= noise.size(); at += 97) {
        noise[at + 37] = noise[at + 39] = noise[at + 83] = 0;
        noise[at + 82] = uint8_t(1 + at % 200);
    }
    const MemorySource source(noise);
    for (int64_t at = 0; at + 88 <= int64_t(noise.size()); ++at)
        ASSERT_FALSE(findGemHeaderAt(source, at, {romBaseOf(noise)})) << at;
}

}  // namespace
}  // namespace glyph
