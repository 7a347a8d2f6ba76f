#include "formats/sfnt/ttfwriter.h"

#include <algorithm>
#include <cstdlib>

#include "font/glyphcharacters.h"
#include "formats/bytewriter.h"
#include "formats/fontformat.h"
#include "formats/sfnt/pixelcontours.h"
#include "formats/sfnt/sfntassembly.h"
#include "formats/sfnt/sfntfont.h"
#include "formats/sfnt/sfntstrikes.h"

namespace glyph {

namespace {

// Point flags of a simple glyph.
constexpr uint8_t kOnCurve = 0x01, kXShort = 0x02, kYShort = 0x04, kXSameOrPositive = 0x10, kYSameOrPositive = 0x20;
constexpr int16_t kShortOffsets = 0, kLongOffsets = 1;
// Short offsets count 16-bit words: glyph data up to 128 KiB.
constexpr uint32_t kShortOffsetsReach = 0x20000;

// One coordinate's change as the flags store it: none, a byte and its
// sign, or a 16-bit value.
void encodeDelta(int32_t delta, uint8_t shortFlag, uint8_t sameOrPositiveFlag, uint8_t& flags, ByteWriter& out) {
    if (delta == 0) {
        flags |= sameOrPositiveFlag;
    } else if (delta >= -255 && delta <= 255) {
        flags |= shortFlag | (delta > 0 ? sameOrPositiveFlag : 0);
        out.u8(uint32_t(std::abs(delta)));
    } else {
        out.u16be(uint32_t(delta) & 0xFFFF);
    }
}

struct Outlines {
    std::vector<uint8_t> glyf;
    std::vector<uint32_t> loca;  // where each glyph starts, and the end
    size_t maxPoints = 0, maxContours = 0;
};

// A simple glyph of straight lines: every point on the curve, no instructions.
std::vector<uint8_t> simpleGlyph(const std::vector<Contour>& contours, const InkBox& box, const SfntGrid& grid) {
    ByteWriter glyph, xs, ys;
    glyph.u16be(uint32_t(contours.size()));
    for (const int32_t bound : {box.xMin, box.yMin, box.xMax, box.yMax}) glyph.u16be(uint32_t(bound) & 0xFFFF);
    uint32_t points = 0;
    for (const Contour& contour : contours) glyph.u16be((points += uint32_t(contour.size())) - 1);
    glyph.u16be(0);  // instructions
    int32_t x = 0, y = 0;
    for (const Contour& contour : contours)
        for (const GridPoint& point : contour) {
            const int32_t toX = grid.units(point.x), toY = grid.units(point.y - grid.descent);
            uint8_t flags = kOnCurve;
            encodeDelta(toX - x, kXShort, kXSameOrPositive, flags, xs);
            encodeDelta(toY - y, kYShort, kYSameOrPositive, flags, ys);
            glyph.u8(flags);
            x = toX, y = toY;
        }
    glyph.append(xs.bytes());
    glyph.append(ys.bytes());
    return glyph.bytes();
}

Outlines outlinesOf(const SfntGlyphs& glyphs) {
    Outlines outlines;
    for (size_t id = 0; id < glyphs.count(); ++id) {
        outlines.loca.push_back(uint32_t(outlines.glyf.size()));
        const std::vector<Contour> contours = traceContours(glyphs.matrix(id));
        if (contours.empty()) continue;  // a blank glyph has no data
        size_t points = 0;
        for (const Contour& contour : contours) points += contour.size();
        outlines.maxPoints = std::max(outlines.maxPoints, points);
        outlines.maxContours = std::max(outlines.maxContours, contours.size());
        const std::vector<uint8_t> data = simpleGlyph(contours, glyphs.boxes[id], glyphs.grid);
        outlines.glyf.insert(outlines.glyf.end(), data.begin(), data.end());
        outlines.glyf.resize((outlines.glyf.size() + 3) / 4 * 4);  // each glyph on a 4-byte boundary
    }
    outlines.loca.push_back(uint32_t(outlines.glyf.size()));
    return outlines;
}

std::vector<uint8_t> maxpTable(size_t glyphCount, const Outlines& outlines, uint32_t stackElements) {
    ByteWriter table;
    table.u32be(0x00010000);  // version 1.0: TrueType outlines
    table.u16be(uint32_t(glyphCount));
    table.u16be(uint32_t(outlines.maxPoints));
    table.u16be(uint32_t(outlines.maxContours));
    table.u16be(0), table.u16be(0);  // no composite glyphs
    table.u16be(2);                  // zones: the twilight zone too, as usual
    table.u16be(0), table.u16be(0), table.u16be(0), table.u16be(0);  // twilight points, storage, functions, instruction definitions
    table.u16be(stackElements);
    table.u16be(0);                  // the glyphs have no instructions
    table.u16be(0), table.u16be(0);  // no components
    return table.bytes();
}

// The control program: dropout control at every size, so that strokes
// thinner than a screen pixel below the font's own size still show in
// black and white. A font with instructions of its own is also one that
// FreeType renders as drawn rather than through its automatic hinter,
// which could move the edges off the pixel grid.
constexpr uint8_t kPushWord = 0xB8, kPushByte = 0xB0, kScanControl = 0x85, kScanType = 0x8D;
constexpr uint8_t kControlProgram[] = {kPushWord, 0x01, 0xFF, kScanControl, kPushByte, 0x04, kScanType};
constexpr uint32_t kControlProgramStack = 1;

// One range for every size: grid-fitting (which keeps the dropout control
// on) and smoothing; at the font's pixel size and its multiples every edge
// lies on the grid anyway.
std::vector<uint8_t> gaspTable() {
    ByteWriter table;
    table.u16be(1);       // version
    table.u16be(1);       // ranges
    table.u16be(0xFFFF);  // up to the largest size
    table.u16be(0x000F);  // grid-fit, grey, symmetric grid-fit, symmetric smoothing
    return table.bytes();
}

}  // namespace

std::vector<uint8_t> trueTypeFont(const BitmapFont& font, const UnicodeMap& unicode) {
    const SfntGlyphs glyphs = sfntGlyphsOf(font, unicode);
    const Outlines outlines = outlinesOf(glyphs);
    // Every glyph starts on an even offset, so the short form serves
    // whenever the glyph data is small enough.
    const bool shortOffsets = outlines.glyf.size() < kShortOffsetsReach;
    std::vector<SfntTable> tables = sharedSfntTables(font, glyphs, shortOffsets ? kShortOffsets : kLongOffsets);
    ByteWriter loca;
    for (const uint32_t offset : outlines.loca) shortOffsets ? loca.u16be(offset / 2) : loca.u32be(offset);
    tables.emplace_back("glyf", outlines.glyf);
    tables.emplace_back("loca", loca.bytes());
    tables.emplace_back("maxp", maxpTable(glyphs.count(), outlines, kControlProgramStack));
    tables.emplace_back("prep", std::vector<uint8_t>(std::begin(kControlProgram), std::end(kControlProgram)));
    tables.emplace_back("gasp", gaspTable());
    // The exact pixels beside the outlines, for the programs that take a
    // strike at its size.
    for (SfntTable& table : bitmapStrikeTables(glyphs, font.strikes)) tables.push_back(std::move(table));
    return assembleSfnt(tables);
}

extern const FontFormat kTtfFormat{
    "ttf", ".ttf",
    "TrueType of pixel squares, monospaced, exact at the cell's pixel size and its multiples: for Windows, macOS, "
    "Linux desktops, browsers and design programs",
    [](const BitmapFont& font, const ByteSink& sink) {
        const std::vector<uint8_t> file = trueTypeFont(font, unicodeOfGlyphs(font.layout));
        sink(file.data(), file.size());
    },
    nullptr, nullptr, false, true, true};

}  // namespace glyph
