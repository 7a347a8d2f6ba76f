#include "formats/sfnt/sfntcmap.h"

#include <algorithm>
#include <bit>

#include "formats/bytewriter.h"

namespace glyph {

namespace {

// Characters that follow each other, shown by glyphs that follow each other.
struct Run {
    char32_t first, last;
    uint32_t firstGlyph;
};

std::vector<Run> runsOf(const UnicodeMap& unicode, char32_t below) {
    std::vector<std::pair<char32_t, uint32_t>> mapped;
    for (size_t id = 0; id < unicode.size(); ++id)
        if (unicode[id] != kNoUnicode && unicode[id] < below) mapped.emplace_back(unicode[id], uint32_t(id));
    std::sort(mapped.begin(), mapped.end());
    std::vector<Run> runs;
    for (const auto& [character, id] : mapped) {
        if (!runs.empty() && runs.back().last + 1 == character && runs.back().firstGlyph + (character - runs.back().first) == id)
            runs.back().last = character;
        else
            runs.push_back({character, character, id});
    }
    return runs;
}

// Segments of characters, each glyph its character plus the segment's
// delta, and the closing segment at U+FFFF that the format requires.
std::vector<uint8_t> format4(const UnicodeMap& unicode) {
    std::vector<Run> runs = runsOf(unicode, 0xFFFF);
    runs.push_back({0xFFFF, 0xFFFF, 0});
    const uint32_t segments = uint32_t(runs.size());
    const uint32_t searchRange = 2 * std::bit_floor(segments);
    ByteWriter table;
    table.u16be(4);
    table.u16be(16 + 8 * segments);  // length
    table.u16be(0);                  // language
    table.u16be(2 * segments);
    table.u16be(searchRange);
    table.u16be(uint32_t(std::countr_zero(searchRange / 2)));  // entrySelector
    table.u16be(2 * segments - searchRange);                   // rangeShift
    for (const Run& run : runs) table.u16be(run.last);
    table.u16be(0);  // reserved
    for (const Run& run : runs) table.u16be(run.first);
    // The closing segment maps U+FFFF to glyph 0: a delta of 1.
    for (const Run& run : runs) table.u16be(run.first == 0xFFFF ? 1 : (run.firstGlyph - run.first) & 0xFFFF);
    for (size_t i = 0; i < runs.size(); ++i) table.u16be(0);  // idRangeOffset: the deltas say it all
    return table.bytes();
}

std::vector<uint8_t> format12(const UnicodeMap& unicode) {
    const std::vector<Run> runs = runsOf(unicode, 0x110000);
    ByteWriter table;
    table.u16be(12);
    table.u16be(0);  // reserved
    table.u32be(16 + 12 * uint32_t(runs.size()));
    table.u32be(0);  // language
    table.u32be(uint32_t(runs.size()));
    for (const Run& run : runs) table.u32be(run.first), table.u32be(run.last), table.u32be(run.firstGlyph);
    return table.bytes();
}

}  // namespace

std::vector<uint8_t> cmapTable(const UnicodeMap& unicode) {
    const bool beyondBmp = std::any_of(unicode.begin(), unicode.end(), [](char32_t c) { return c != kNoUnicode && c > 0xFFFF; });
    const std::vector<uint8_t> bmp = format4(unicode);
    const std::vector<uint8_t> full = beyondBmp ? format12(unicode) : std::vector<uint8_t>{};
    struct Encoding {
        uint16_t platform, encoding;
        bool full;
    };
    std::vector<Encoding> encodings = {{0, 3, false}, {3, 1, false}};
    if (beyondBmp) encodings = {{0, 3, false}, {0, 4, true}, {3, 1, false}, {3, 10, true}};

    const uint32_t bmpAt = 4 + 8 * uint32_t(encodings.size()), fullAt = bmpAt + uint32_t(bmp.size());
    ByteWriter table;
    table.u16be(0);  // version
    table.u16be(uint32_t(encodings.size()));
    for (const Encoding& e : encodings) table.u16be(e.platform), table.u16be(e.encoding), table.u32be(e.full ? fullAt : bmpAt);
    table.append(bmp);
    table.append(full);
    return table.bytes();
}

}  // namespace glyph
