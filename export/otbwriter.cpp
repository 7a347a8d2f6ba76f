// Bitmap-only OpenType (.otb): the glyphs as one strike of bitmaps at the
// cell's pixel size (the EBDT and EBLC tables) and no outlines, for X11,
// GTK and Pango, which take no BDF or PCF any more.
//
// The strike has every glyph, .notdef first, in one range of one size:
// the index (format 2) gives all of them the cell's metrics once, and each
// glyph's image (format 5) is its rows one after another, bit-aligned.

#include <vector>

#include "export/bytewriter.h"
#include "export/fontformat.h"
#include "export/sfntassembly.h"
#include "export/sfntfont.h"

namespace glyph {

namespace {

constexpr uint32_t kVersion2 = 0x00020000;
constexpr uint32_t kEbdtHeaderSize = 4;
constexpr uint16_t kIndexFormatConstantMetrics = 2, kImageFormatBitAligned = 5;
constexpr uint8_t kHorizontalMetrics = 0x01;

std::vector<uint8_t> ebdtTable(const SfntGlyphs& glyphs, uint32_t imageSize) {
    ByteWriter table;
    table.u32be(kVersion2);
    for (size_t id = 0; id < glyphs.count(); ++id) {
        std::vector<uint8_t> image(imageSize);
        size_t bit = 0;
        for (const std::vector<uint8_t>& cells : glyphs.matrix(id))
            for (const uint8_t cell : cells) {
                if (cell) image[bit / 8] |= uint8_t(0x80 >> (bit % 8));
                ++bit;
            }
        table.append(image);
    }
    return table.bytes();
}

// The line metrics of the strike, the same across and down.
void lineMetrics(ByteWriter& table, const SfntGrid& grid) {
    table.u8(uint32_t(grid.ascent));
    table.u8(uint32_t(-grid.descent) & 0xFF);
    table.u8(uint32_t(grid.width));  // widest glyph
    table.u8(1), table.u8(0), table.u8(0);  // caret: upright, no offset
    table.u8(0);  // minOriginSB: every glyph starts at its origin
    table.u8(0);  // minAdvanceSB: and fills its advance
    table.u8(uint32_t(grid.ascent));  // maxBeforeBL
    table.u8(uint32_t(-grid.descent) & 0xFF);  // minAfterBL
    table.u8(0), table.u8(0);  // padding
}

std::vector<uint8_t> eblcTable(const SfntGlyphs& glyphs, uint32_t imageSize) {
    constexpr uint32_t kHeaderSize = 8, kSizeRecordSize = 48, kArrayEntrySize = 8, kSubtableSize = 20;
    const SfntGrid& grid = glyphs.grid;
    const uint32_t lastGlyph = uint32_t(glyphs.count() - 1);
    ByteWriter table;
    table.u32be(kVersion2);
    table.u32be(1);  // strikes
    // The strike.
    table.u32be(kHeaderSize + kSizeRecordSize);     // its index array
    table.u32be(kArrayEntrySize + kSubtableSize);  // the array and its subtables
    table.u32be(1);                                // subtables
    table.u32be(0);                                // colorRef
    lineMetrics(table, grid);                      // across
    lineMetrics(table, grid);                      // down
    table.u16be(0), table.u16be(lastGlyph);
    table.u8(uint32_t(grid.height)), table.u8(uint32_t(grid.height));  // pixels per em, across and down
    table.u8(1);                                   // bits a pixel
    table.u8(kHorizontalMetrics);
    // The index array: one range, every glyph.
    table.u16be(0), table.u16be(lastGlyph);
    table.u32be(kArrayEntrySize);  // its subtable, from the array's start
    // The subtable: one size for all, the images one after another.
    table.u16be(kIndexFormatConstantMetrics);
    table.u16be(kImageFormatBitAligned);
    table.u32be(kEbdtHeaderSize);
    table.u32be(imageSize);
    table.u8(uint32_t(grid.height)), table.u8(uint32_t(grid.width));
    table.u8(0), table.u8(uint32_t(grid.ascent));  // bearings across: from the origin, up from the baseline
    table.u8(uint32_t(grid.width));                // advance across
    table.u8(uint32_t(-(grid.width / 2)) & 0xFF), table.u8(0);  // bearings down: centred under the origin
    table.u8(uint32_t(grid.height));                            // advance down
    return table.bytes();
}

std::vector<uint8_t> maxpTable(size_t glyphCount) {
    ByteWriter table;
    table.u32be(0x00005000);  // version 0.5: no outlines
    table.u16be(uint32_t(glyphCount));
    return table.bytes();
}

void writeOtb(const BitmapFont& font, const ByteSink& sink) {
    const SfntGlyphs glyphs = sfntGlyphsOf(font, unicodeOfGlyphs(font.layout));
    const uint32_t imageSize = (uint32_t(glyphs.grid.width * glyphs.grid.height) + 7) / 8;
    std::vector<SfntTable> tables = sharedSfntTables(font, glyphs, 0);
    tables.emplace_back("EBDT", ebdtTable(glyphs, imageSize));
    tables.emplace_back("EBLC", eblcTable(glyphs, imageSize));
    tables.emplace_back("maxp", maxpTable(glyphs.count()));
    const std::vector<uint8_t> file = assembleSfnt(tables);
    sink(file.data(), file.size());
}

}  // namespace

extern const FontFormat kOtbFormat{"otb", ".otb",
                                   "bitmap-only OpenType, the glyphs as drawn at the cell's pixel size: for X11, GTK "
                                   "and Pango programs (terminals, editors)",
                                   writeOtb, nullptr, nullptr, true};

}  // namespace glyph
