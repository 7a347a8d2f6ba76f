#include "formats/sfnt/sfntmetrics.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "charsets/charsetinfo.h"
#include "formats/bytewriter.h"

namespace glyph {

namespace {

// The union of the glyphs' ink, and the sidebearings hhea reports.
struct Extents {
    InkBox box;
    int32_t minLeft = 0, minRight = 0;
};

Extents extentsOf(const SfntGlyphs& glyphs) {
    Extents extents;
    const int32_t advance = glyphs.grid.units(glyphs.grid.width);
    for (const InkBox& box : glyphs.boxes) {
        if (box.empty) continue;
        if (extents.box.empty) extents = {box, box.xMin, advance - box.xMax};
        extents.box.xMin = std::min(extents.box.xMin, box.xMin), extents.box.xMax = std::max(extents.box.xMax, box.xMax);
        extents.box.yMin = std::min(extents.box.yMin, box.yMin), extents.box.yMax = std::max(extents.box.yMax, box.yMax);
        extents.minLeft = std::min(extents.minLeft, box.xMin);
        extents.minRight = std::min(extents.minRight, advance - box.xMax);
    }
    return extents;
}

// Seconds since 1904-01-01, the sfnt epoch.
int64_t sfntTimeNow() {
    constexpr int64_t kUnixEpochInSfnt = 2082844800;
    int64_t unixTime = int64_t(std::time(nullptr));
    if (const char* fixed = std::getenv("SOURCE_DATE_EPOCH"); fixed && *fixed) unixTime = std::strtoll(fixed, nullptr, 10);
    return unixTime + kUnixEpochInSfnt;
}

void i16(ByteWriter& table, int32_t value) { table.u16be(uint32_t(value) & 0xFFFF); }

// The Unicode blocks OS/2 has a bit for that the Atari and PC character
// sets reach, by bit; a font sets the bit of each block it maps a
// character of.
struct Block {
    int bit;
    char32_t first, last;
};
constexpr Block kBlocks[] = {
    {0, 0x0000, 0x007F},   {1, 0x0080, 0x00FF},   {2, 0x0100, 0x017F},   {3, 0x0180, 0x024F},
    {7, 0x0370, 0x03FF},   {9, 0x0400, 0x04FF},   {11, 0x0590, 0x05FF},  {31, 0x2000, 0x206F},
    {32, 0x2070, 0x209F},  {33, 0x20A0, 0x20CF},  {35, 0x2100, 0x214F},  {37, 0x2190, 0x21FF},
    {38, 0x2200, 0x22FF},  {39, 0x2300, 0x23FF},  {40, 0x2400, 0x243F},  {42, 0x2460, 0x24FF},
    {43, 0x2500, 0x257F},  {44, 0x2580, 0x259F},  {45, 0x25A0, 0x25FF},  {46, 0x2600, 0x26FF},
    {47, 0x2700, 0x27BF},  {57, 0x10000, 0x10FFFF}, {60, 0xE000, 0xF8FF},
};

// Code page bits: 0 Latin 1, when the font has all of printable ASCII;
// 63 code page 437, when it has every character of the PC's upper half.
constexpr int kLatin1Bit = 0, kCodePage437Bit = 63;

bool mapsAll(const UnicodeMap& unicode, auto&& characters) {
    for (const char32_t character : characters)
        if (std::find(unicode.begin(), unicode.end(), character) == unicode.end()) return false;
    return true;
}

}  // namespace

std::vector<uint8_t> headTable(const SfntGlyphs& glyphs, int16_t locaFormat) {
    constexpr uint32_t kVersion = 0x00010000, kFontRevision = 0x00010000, kMagic = 0x5F0F3CF5;
    // Baseline at y = 0; each left sidebearing is the ink's left edge; sizes
    // in whole pixels, which is what the outlines are made for.
    constexpr uint16_t kFlags = 0x0001 | 0x0002 | 0x0008;
    constexpr int16_t kMixedDirectionHint = 2;
    const InkBox bounds = extentsOf(glyphs).box;
    const int64_t now = sfntTimeNow();
    ByteWriter table;
    table.u32be(kVersion);
    table.u32be(kFontRevision);
    table.u32be(0);  // checkSumAdjustment: set once the whole file is known
    table.u32be(kMagic);
    table.u16be(kFlags);
    table.u16be(uint32_t(glyphs.grid.unitsPerEm()));
    for (int date = 0; date < 2; ++date) table.u32be(uint32_t(uint64_t(now) >> 32)), table.u32be(uint32_t(now));  // created, modified
    for (const int32_t bound : {bounds.xMin, bounds.yMin, bounds.xMax, bounds.yMax}) i16(table, bound);
    table.u16be(0);  // macStyle: regular
    table.u16be(uint32_t(glyphs.grid.height));  // lowestRecPPEM: the pixel size
    i16(table, kMixedDirectionHint);
    i16(table, locaFormat);
    i16(table, 0);  // glyphDataFormat
    return table.bytes();
}

std::vector<uint8_t> hheaTable(const SfntGlyphs& glyphs) {
    const SfntGrid& grid = glyphs.grid;
    const Extents extents = extentsOf(glyphs);
    ByteWriter table;
    table.u32be(0x00010000);  // version
    i16(table, grid.units(grid.ascent));
    i16(table, -grid.units(grid.descent));
    i16(table, 0);  // line gap
    table.u16be(uint32_t(grid.units(grid.width)));  // advanceWidthMax
    i16(table, extents.minLeft);
    i16(table, extents.minRight);
    i16(table, extents.box.xMax);  // xMaxExtent: the left sidebearing plus the ink's width is the ink's right edge
    i16(table, 1), i16(table, 0), i16(table, 0);  // caret: upright, no offset
    for (int reserved = 0; reserved < 4; ++reserved) i16(table, 0);
    i16(table, 0);  // metricDataFormat
    table.u16be(1);  // numberOfHMetrics: one advance serves every glyph
    return table.bytes();
}

std::vector<uint8_t> hmtxTable(const SfntGlyphs& glyphs) {
    ByteWriter table;
    table.u16be(uint32_t(glyphs.grid.units(glyphs.grid.width)));
    for (const InkBox& box : glyphs.boxes) i16(table, box.xMin);  // left sidebearings: the ink's left edge
    return table.bytes();
}

std::vector<uint8_t> os2Table(const BitmapFont& font, const SfntGlyphs& glyphs) {
    const SfntGrid& grid = glyphs.grid;
    const FontMetrics& metrics = font.metrics;
    constexpr uint16_t kRegular = 0x0040, kUseTypoMetrics = 0x0080;
    // PANOSE: Latin text, monospaced; the rest "any".
    constexpr uint8_t kPanose[10] = {2, 0, 0, 9, 0, 0, 0, 0, 0, 0};

    uint32_t unicodeRanges[4] = {}, codePages[2] = {};
    char32_t first = 0xFFFF, last = 0;
    for (const char32_t character : glyphs.unicode) {
        if (character == kNoUnicode) continue;
        first = std::min(first, character), last = std::max(last, character);
        for (const Block& block : kBlocks)
            if (character >= block.first && character <= block.last) unicodeRanges[block.bit / 32] |= 1u << (block.bit % 32);
    }
    std::u32string ascii;
    for (char32_t character = 0x20; character < 0x7F; ++character) ascii += character;
    if (mapsAll(glyphs.unicode, ascii)) codePages[kLatin1Bit / 32] |= 1u << (kLatin1Bit % 32);
    const CharacterTable& pc = characterTableOf(CharacterSet::CodePage437);
    if (mapsAll(glyphs.unicode, std::u32string(pc.begin() + 0x80, pc.end())))
        codePages[kCodePage437Bit / 32] |= 1u << (kCodePage437Bit % 32);

    const int32_t scriptSize = grid.units(std::max(1, grid.height * 2 / 3));
    ByteWriter table;
    table.u16be(4);  // version
    i16(table, grid.units(grid.width));  // xAvgCharWidth
    table.u16be(400), table.u16be(5);  // weight normal, width medium
    table.u16be(0);  // fsType: installable
    i16(table, scriptSize), i16(table, scriptSize), i16(table, 0), i16(table, grid.units(grid.descent));    // subscript
    i16(table, scriptSize), i16(table, scriptSize), i16(table, 0), i16(table, grid.units(metrics.half + 1));  // superscript
    i16(table, grid.units(1));  // strikeout: one pixel, halfway up the small letters
    i16(table, grid.units((metrics.half + 2) / 2));
    i16(table, 0);  // sFamilyClass
    for (const uint8_t value : kPanose) table.u8(value);
    for (const uint32_t range : unicodeRanges) table.u32be(range);
    table.append(std::string_view("NONE"));  // achVendID: no registered vendor
    table.u16be(kRegular | kUseTypoMetrics);
    table.u16be(first > last ? 0 : std::min<uint32_t>(first, 0xFFFF));
    table.u16be(first > last ? 0 : std::min<uint32_t>(last, 0xFFFF));
    i16(table, grid.units(grid.ascent)), i16(table, -grid.units(grid.descent)), i16(table, 0);  // typographic
    table.u16be(uint32_t(grid.units(grid.ascent))), table.u16be(uint32_t(grid.units(grid.descent)));  // Windows
    for (const uint32_t pages : codePages) table.u32be(pages);
    i16(table, grid.units(metrics.half + 1));   // x-height
    i16(table, grid.units(metrics.ascent + 1));  // capital height
    table.u16be(0);   // usDefaultChar: .notdef
    table.u16be(' ');  // usBreakChar
    table.u16be(1);   // usMaxContext: no glyph looks at its neighbours
    return table.bytes();
}

}  // namespace glyph
