#include "formats/sfnt/sfntstrikes.h"

#include "formats/bytewriter.h"

namespace glyph {

namespace {

constexpr uint32_t kVersion2 = 0x00020000;
constexpr uint32_t kEbdtHeaderSize = 4;
constexpr uint32_t kEblcHeaderSize = 8, kSizeRecordSize = 48, kArrayEntrySize = 8, kSubtableSize = 20;
constexpr uint16_t kIndexFormatConstantMetrics = 2, kImageFormatBitAligned = 5;
constexpr uint8_t kHorizontalMetrics = 0x01;

// The cell of one strike, in its pixels.
SfntGrid scaled(const SfntGrid& grid, int scale) {
    return {grid.width * scale, grid.height * scale, grid.ascent * scale, grid.descent * scale};
}

uint32_t imageSizeOf(const SfntGrid& cell) { return (uint32_t(cell.width * cell.height) + 7) / 8; }

// Glyph `id`'s image in a strike `scale` times the cell: each font pixel a
// square of scale × scale, rows one after another, bit-aligned.
void appendImage(ByteWriter& table, const SfntGlyphs& glyphs, size_t id, int scale) {
    std::vector<uint8_t> image(imageSizeOf(scaled(glyphs.grid, scale)));
    size_t bit = 0;
    for (const std::vector<uint8_t>& cells : glyphs.matrix(id))
        for (int down = 0; down < scale; ++down)
            for (const uint8_t cell : cells)
                for (int across = 0; across < scale; ++across, ++bit)
                    if (cell) image[bit / 8] |= uint8_t(0x80 >> (bit % 8));
    table.append(image);
}

// The line metrics of a strike, the same across and down.
void lineMetrics(ByteWriter& table, const SfntGrid& cell) {
    table.u8(uint32_t(cell.ascent));
    table.u8(uint32_t(-cell.descent) & 0xFF);
    table.u8(uint32_t(cell.width));  // widest glyph
    table.u8(1), table.u8(0), table.u8(0);  // caret: upright, no offset
    table.u8(0);  // minOriginSB: every glyph starts at its origin
    table.u8(0);  // minAdvanceSB: and fills its advance
    table.u8(uint32_t(cell.ascent));  // maxBeforeBL
    table.u8(uint32_t(-cell.descent) & 0xFF);  // minAfterBL
    table.u8(0), table.u8(0);  // padding
}

}  // namespace

std::vector<SfntTable> bitmapStrikeTables(const SfntGlyphs& glyphs, int32_t strikes) {
    std::vector<int> scales;
    for (int scale = 1; scale <= strikes; ++scale) scales.push_back(scale);
    const uint32_t lastGlyph = uint32_t(glyphs.count() - 1);
    ByteWriter ebdt, eblc;
    ebdt.u32be(kVersion2);
    eblc.u32be(kVersion2);
    eblc.u32be(uint32_t(scales.size()));
    // The size records, then each strike's index array and its subtable.
    const uint32_t indexesStart = kEblcHeaderSize + kSizeRecordSize * uint32_t(scales.size());
    for (size_t s = 0; s < scales.size(); ++s) {
        const SfntGrid cell = scaled(glyphs.grid, scales[s]);
        eblc.u32be(indexesStart + uint32_t(s) * (kArrayEntrySize + kSubtableSize));  // its index array
        eblc.u32be(kArrayEntrySize + kSubtableSize);  // the array and its subtables
        eblc.u32be(1);                                // subtables
        eblc.u32be(0);                                // colorRef
        lineMetrics(eblc, cell);                      // across
        lineMetrics(eblc, cell);                      // down
        eblc.u16be(0), eblc.u16be(lastGlyph);
        eblc.u8(uint32_t(cell.height)), eblc.u8(uint32_t(cell.height));  // pixels per em, across and down
        eblc.u8(1);                                   // bits a pixel
        eblc.u8(kHorizontalMetrics);
    }
    for (const int scale : scales) {
        const SfntGrid cell = scaled(glyphs.grid, scale);
        // The index array: one range, every glyph.
        eblc.u16be(0), eblc.u16be(lastGlyph);
        eblc.u32be(kArrayEntrySize);  // its subtable, from the array's start
        // The subtable: one size for all, the images one after another.
        eblc.u16be(kIndexFormatConstantMetrics);
        eblc.u16be(kImageFormatBitAligned);
        eblc.u32be(uint32_t(ebdt.bytes().size()));  // where its images start in EBDT
        eblc.u32be(imageSizeOf(cell));
        eblc.u8(uint32_t(cell.height)), eblc.u8(uint32_t(cell.width));
        eblc.u8(0), eblc.u8(uint32_t(cell.ascent));  // bearings across: from the origin, up from the baseline
        eblc.u8(uint32_t(cell.width));               // advance across
        eblc.u8(uint32_t(-(cell.width / 2)) & 0xFF), eblc.u8(0);  // bearings down: centred under the origin
        eblc.u8(uint32_t(cell.height));                           // advance down
        for (size_t id = 0; id < glyphs.count(); ++id) appendImage(ebdt, glyphs, id, scale);
    }
    return {{"EBDT", ebdt.bytes()}, {"EBLC", eblc.bytes()}};
}

}  // namespace glyph
