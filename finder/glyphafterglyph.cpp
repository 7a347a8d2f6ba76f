#include "finder/glyphafterglyph.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "finder/glyphspace.h"
#include "finder/rowshift.h"

namespace glyph {

namespace {

constexpr int32_t kFullBlock = 0xDB, kLowerHalf = 0xDC, kLeftHalf = 0xDD, kRightHalf = 0xDE, kUpperHalf = 0xDF;
constexpr int32_t kSpace = ' ';
// How many glyphs in the font's style make its extra glyphs drawn: of the
// upper 128 (accented letters, boxes, symbols) more than a third, of the 31
// control pictures more than a third.
constexpr int kDrawnOfUpperHalf = 48, kDrawnOfControls = 12;

// Whether rows [from, to) of the glyph are all `row`.
bool rowsAre(const Layout& layout, const uint8_t* font, int32_t glyph, int32_t from, int32_t to, uint32_t row) {
    for (int32_t r = from; r < to; ++r)
        if (glyphRow(layout, font, glyph, r) != row) return false;
    return true;
}

// Whether the glyph is `row` from its top to its bottom.
bool uniform(const Layout& layout, const uint8_t* font, int32_t glyph, uint32_t row) {
    return rowsAre(layout, font, glyph, 0, layout.height, row);
}

// Whether the glyph is full rows down to some row near the middle and blank
// below it (`upper`), or blank down to there and full below.
bool halfBlock(const Layout& layout, const uint8_t* font, int32_t glyph, uint32_t full, bool upper) {
    const int32_t h = layout.height;
    for (int32_t split = h / 4; split <= h - h / 4; ++split)
        if (rowsAre(layout, font, glyph, 0, split, upper ? full : 0) && rowsAre(layout, font, glyph, split, h, upper ? 0 : full))
            return true;
    return false;
}

}  // namespace

int blocksInPlace(const Layout& layout, const uint8_t* font) {
    const uint32_t full = uint32_t((uint64_t{1} << layout.width) - 1);
    const uint32_t left = full & ~(full >> (layout.width / 2)), right = full >> (layout.width / 2);
    // The half blocks may split an odd width either way.
    const uint32_t leftWide = full & ~(full >> ((layout.width + 1) / 2)), rightWide = full >> ((layout.width - 1) / 2);
    int blocks = uniform(layout, font, kFullBlock, full);
    blocks += uniform(layout, font, kLeftHalf, left) || uniform(layout, font, kLeftHalf, leftWide);
    blocks += uniform(layout, font, kRightHalf, right) || uniform(layout, font, kRightHalf, rightWide);
    blocks += halfBlock(layout, font, kLowerHalf, full, false);
    blocks += halfBlock(layout, font, kUpperHalf, full, true);
    return blocks;
}

int glyphsInStyle(const Layout& layout, const uint8_t* font, int32_t from, int32_t to) {
    std::vector<uint32_t> style;
    for (int32_t code = '!'; code <= '~'; ++code)
        for (int32_t r = 0; r < layout.height; ++r) style.push_back(characterRow(layout, font, code, r));
    std::sort(style.begin(), style.end());
    style.erase(std::unique(style.begin(), style.end()), style.end());

    std::vector<std::array<uint32_t, kMaxCellHeight>> shapes;
    for (int32_t g = from; g < to; ++g) {
        std::array<uint32_t, kMaxCellHeight> rows{};
        int inked = 0, known = 0;
        for (int32_t r = 0; r < layout.height; ++r) {
            rows[size_t(r)] = glyphRow(layout, font, g, r);
            if (!rows[size_t(r)]) continue;
            ++inked;
            known += std::binary_search(style.begin(), style.end(), rows[size_t(r)]);
        }
        if (inked && known * 4 >= inked * 3) shapes.push_back(rows);
    }
    std::sort(shapes.begin(), shapes.end());
    return int(std::unique(shapes.begin(), shapes.end()) - shapes.begin());
}

bool controlCharactersDrawn(const Layout& layout, const uint8_t* font) {
    return glyphsInStyle(layout, font, 1, kSpace) >= kDrawnOfControls;
}

Layout glyphSetOf(const FileWindow& window, const Cell& cell, int64_t space) {
    const Layout core = glyphAfterGlyphLayout(cell, {kGlyphsFromSpace, kSpace});
    const int64_t glyphBytes = glyphBytesOf(cell), start = space - kSpace * glyphBytes;
    if (start < window.start) return core;
    const int32_t held = int32_t(std::min<int64_t>(256, (window.end - start) / glyphBytes));
    if (held < 128) return core;
    const uint8_t* font = window.at(start);
    const Layout heldLayout = glyphAfterGlyphLayout(cell, {held, 0});
    const bool controlsDrawn = controlCharactersDrawn(heldLayout, font);
    if (held == 256)
        return blocksInPlace(heldLayout, font) > 0 || glyphsInStyle(heldLayout, font, 128, 256) >= kDrawnOfUpperHalf
                   ? heldLayout
                   : controlsDrawn ? glyphAfterGlyphLayout(cell, {128, 0}) : core;
    // Fewer than 256 are there: the glyphs past 128, when as many of them
    // are drawn in the style as of a whole upper half, belong to the font
    // up to the last one drawn so; what follows it pads the font to the
    // next thing in the file, or is that thing's (names, tables).
    const bool upperDrawn = glyphsInStyle(heldLayout, font, 128, held) * 128 >= kDrawnOfUpperHalf * (held - 128);
    if (!controlsDrawn && !(upperDrawn && held > 128)) return core;
    int32_t count = upperDrawn ? held : 128;
    while (count > 128 && glyphsInStyle(heldLayout, font, count - 1, count) == 0) --count;
    return glyphAfterGlyphLayout(cell, {count, 0});
}

std::optional<GlyphAfterGlyphFont> judgeGlyphAfterGlyph(const FileWindow& window, const Cell& cell, int64_t space) {
    const Layout core = glyphAfterGlyphLayout(cell, {96, 32});
    const int64_t glyphBytes = glyphBytesOf(cell), rowBytes = core.bytesPerRow;
    if (!window.holds(space, core.byteLength())) return std::nullopt;
    const std::optional<ShapeEvidence> evidence = judgeShape(core, window.at(space));
    if (!evidence) return std::nullopt;
    // Rows of two bytes read a byte off put each row's right half before
    // the next row's left half: glyphs narrow enough still look drawn, but
    // less coherently than the font itself.
    for (int64_t other = space - rowBytes + 1; other < space + rowBytes; ++other) {
        if (other == space || !window.holds(other, core.byteLength())) continue;
        const std::optional<ShapeEvidence> otherEvidence = judgeShape(core, window.at(other));
        if (otherEvidence && std::tuple(otherEvidence->score, otherEvidence->coherentColumns) >=
                                 std::tuple(evidence->score, evidence->coherentColumns))
            return std::nullopt;
    }

    const Layout layout = glyphSetOf(window, cell, space);
    const Layout full = glyphAfterGlyphLayout(cell, {256, 0});
    // The blocks of the 256 glyphs around a space, when the window holds them.
    auto blocksAround = [&](int64_t at) {
        const int64_t from = at - kSpace * glyphBytes;
        return window.holds(from, full.byteLength()) ? blocksInPlace(full, window.at(from)) : 0;
    };
    const int blocks = blocksAround(space);
    const int64_t fromSpace = (kSpace - layout.firstCode) * glyphBytes;

    // Which reading a few rows up or down is the font: the one with more
    // blocks in place, else the one whose own rows the glyphs' ink joins
    // (all its glyphs read, drawn as they are).
    for (int32_t lines = -cell.height / 2; lines <= cell.height / 2; ++lines) {
        if (lines == 0) continue;
        const int64_t other = space + lines * rowBytes;
        const int64_t upper = std::min(space, other) - fromSpace;
        if (!window.holds(upper, layout.byteLength() + std::abs(lines) * rowBytes)) continue;
        const std::optional<ShapeEvidence> otherEvidence = judgeShape(core, window.at(other));
        if (!otherEvidence) continue;
        const int otherBlocks = blocksAround(other);
        if (blocks != otherBlocks) {
            if (blocks > otherBlocks) continue;
            return std::nullopt;
        }
        const ShiftVerdict verdict =
            compareRowShift(layout, window.at(upper), std::abs(lines), lines > 0 ? *otherEvidence : *evidence, false);
        if (verdict != (lines > 0 ? ShiftVerdict::Upper : ShiftVerdict::Lower)) return std::nullopt;
    }
    return GlyphAfterGlyphFont{space - fromSpace, layout, *evidence};
}

}  // namespace glyph
