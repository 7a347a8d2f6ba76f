// Bitmap-only OpenType (.otb): the glyphs as one strike of bitmaps at the
// cell's pixel size (formats/sfnt/sfntstrikes.h) and no outlines, for X11, GTK
// and Pango, which take no BDF or PCF any more.

#include <vector>

#include "font/glyphcharacters.h"
#include "formats/bytewriter.h"
#include "formats/fontformat.h"
#include "formats/sfnt/sfntassembly.h"
#include "formats/sfnt/sfntfont.h"
#include "formats/sfnt/sfntstrikes.h"

namespace glyph {

namespace {

std::vector<uint8_t> maxpTable(size_t glyphCount) {
    ByteWriter table;
    table.u32be(0x00005000);  // version 0.5: no outlines
    table.u16be(uint32_t(glyphCount));
    return table.bytes();
}

void writeOtb(const BitmapFont& font, const ByteSink& sink) {
    const SfntGlyphs glyphs = sfntGlyphsOf(font, unicodeOfGlyphs(font.layout));
    std::vector<SfntTable> tables = sharedSfntTables(font, glyphs, 0);
    for (SfntTable& table : bitmapStrikeTables(glyphs, font.strikes)) tables.push_back(std::move(table));
    tables.emplace_back("maxp", maxpTable(glyphs.count()));
    const std::vector<uint8_t> file = assembleSfnt(tables);
    sink(file.data(), file.size());
}

}  // namespace

extern const FontFormat kOtbFormat{"otb", ".otb",
                                   "bitmap-only OpenType, the glyphs as drawn at the cell's pixel size: for X11, GTK "
                                   "and Pango programs (terminals, editors)",
                                   writeOtb, nullptr, nullptr, true, true, true};

}  // namespace glyph
