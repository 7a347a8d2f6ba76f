#include "finder/glyphafterglyph.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <string_view>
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

bool allZero(const uint8_t* bytes, int64_t count) {
    return std::all_of(bytes, bytes + count, [](uint8_t b) { return b == 0; });
}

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

// Whether a font at `start`, against the reading `shift` bytes above it
// (`upper`, `length` bytes long), starts where its ink does, on a 16-byte
// boundary right after zeros, as compilers pad arrays: the bytes only the
// upper reading holds are those zeros, and those only the font holds are
// blank too, so the two hold the same ink and the look cannot tell them
// apart. Fonts planted at other offsets keep their first bytes blank (a
// blank glyph 0, blank top rows), so this never moves one to a boundary.
bool inkRightAfterPadding(const uint8_t* upper, int64_t length, int64_t shift, int64_t start) {
    constexpr int64_t kArrayAlignment = 16;
    return start % kArrayAlignment == 0 && upper[shift] != 0 && allZero(upper, shift) && allZero(upper + length, shift);
}

// Whether the ink that the reading `lines` rows from the font at `font`
// holds and the font does not lies outside the font: the font's rows that
// the other reading moves past its last glyph (or its first) are blank in
// every glyph, so in the other reading those rows are blank in every glyph
// but the one at its end, where they hold the bytes around the font, and
// that ink does not join the glyph's own (a font's last glyph may well be
// the only one with ink on its bottom row).
bool othersEdgeInkForeign(const Layout& layout, const uint8_t* font, int32_t lines) {
    const int32_t k = std::abs(lines), from = lines > 0 ? 0 : layout.height - k;
    for (int32_t g = 0; g < layout.glyphCount; ++g)
        for (int32_t r = from; r < from + k; ++r)
            if (glyphRow(layout, font, g, r)) return false;
    // The other reading's glyph at its end, the row of it next to the
    // font's bytes, and the row of those bytes next to it.
    const uint8_t* other = font + int64_t(lines) * layout.bytesPerRow;
    const int32_t glyph = lines > 0 ? layout.glyphCount - 1 : 0;
    const int32_t inner = lines > 0 ? layout.height - k - 1 : k, outer = lines > 0 ? inner + 1 : inner - 1;
    const uint32_t edge = glyphRow(layout, other, glyph, inner), ink = glyphRow(layout, other, glyph, outer);
    const uint8_t* bytes = lines > 0 ? font + layout.byteLength() : font - k * layout.bytesPerRow;
    return !allZero(bytes, k * layout.bytesPerRow) && !(ink & (edge | edge << 1 | edge >> 1));
}

// Whether the 96 glyphs from the space at `font`, 8 wide, are drawn the
// wrong way round, as a font stored leftmost pixel lowest (the X11 bitmap
// order) reads leftmost pixel highest: the letters whose stem stands on
// their left have most of their ink on the right. Each row is the other
// order's row read backwards, so only an 8-wide cell tells the two apart
// this way.
bool drawnMirrored(const Layout& core, const uint8_t* font) {
    if (core.width != 8) return false;
    constexpr std::string_view kStemOnTheLeft = "BDEFKLPRbhkp";
    int left = 0, right = 0;
    for (const char c : kStemOnTheLeft) {
        int ink = 0;  // left half's pixels less the right half's
        for (int32_t r = 0; r < core.height; ++r) {
            const uint32_t row = characterRow(core, font, c, r);
            ink += std::popcount(row >> 4) - std::popcount(row & 0xFu);
        }
        left += ink > 0, right += ink < 0;
    }
    return right * 4 >= int(kStemOnTheLeft.size()) * 3 && left * 6 <= int(kStemOnTheLeft.size());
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

// Control characters drawn as pictures of a style of their own, boxes that
// hold the code in hex digits as GRUB draws them: each one inked, most of
// them unlike each other, with rows of ink that nearly all of them share
// at the same heights (the box, a quarter of the rows or more), and DEL
// drawn in the same box. Tables of records before a font share rows too,
// but the font's own DEL is no record of theirs.
static bool controlsInAFrame(const Layout& layout, const uint8_t* font) {
    constexpr int32_t kControls = kSpace - 1, kDelete = 127;
    constexpr int kNearlyAll = kControls * 9 / 10, kMost = kControls * 2 / 3;
    const int frameRowsNeeded = std::max(2, layout.height / 4);
    std::vector<std::array<uint32_t, kMaxCellHeight>> shapes;
    for (int32_t g = 1; g < kSpace; ++g) {
        std::array<uint32_t, kMaxCellHeight> rows{};
        for (int32_t r = 0; r < layout.height; ++r) rows[size_t(r)] = glyphRow(layout, font, g, r);
        if (std::all_of(rows.begin(), rows.end(), [](uint32_t row) { return row == 0; })) return false;
        shapes.push_back(rows);
    }
    std::vector<std::array<uint32_t, kMaxCellHeight>> unlike = shapes;
    std::sort(unlike.begin(), unlike.end());
    if (std::unique(unlike.begin(), unlike.end()) - unlike.begin() < kMost) return false;
    int frameRows = 0;
    for (int32_t r = 0; r < layout.height; ++r) {
        std::array<uint32_t, kControls> row{};
        for (size_t g = 0; g < shapes.size(); ++g) row[g] = shapes[g][size_t(r)];
        std::sort(row.begin(), row.end());
        for (size_t from = 0, to = 0; from < row.size(); from = to) {
            while (to < row.size() && row[to] == row[from]) ++to;
            if (int(to - from) < kNearlyAll) continue;
            if (glyphRow(layout, font, kDelete, r) != row[from]) return false;
            frameRows += row[from] != 0;
        }
    }
    return frameRows >= frameRowsNeeded;
}

bool controlCharactersDrawn(const Layout& layout, const uint8_t* font) {
    return glyphsInStyle(layout, font, 1, kSpace) >= kDrawnOfControls || controlsInAFrame(layout, font);
}

// Whether most glyphs before the space are bytes of something else (text,
// code, tables): neither blank nor drawn as the font's control characters.
static bool controlsForeign(const Layout& layout, const uint8_t* font) {
    if (controlCharactersDrawn(layout, font)) return false;
    const int64_t glyphBytes = glyphBytesOf({layout.width, layout.height});
    int foreign = 0;
    for (int32_t g = 1; g < kSpace; ++g)
        foreign += !allZero(font + g * glyphBytes, glyphBytes) && glyphsInStyle(layout, font, g, g + 1) == 0;
    return foreign * 2 > kSpace - 1;
}

Layout glyphSetOf(const FileWindow& window, const Cell& cell, int64_t space) {
    const Layout core = glyphAfterGlyphLayout(cell, {kGlyphsFromSpace, kSpace});
    const int64_t glyphBytes = glyphBytesOf(cell), start = space - kSpace * glyphBytes;
    if (start < window.start) return core;
    const int32_t held = int32_t(std::min<int64_t>(256, (window.end - start) / glyphBytes));
    if (held < 128) return core;
    const uint8_t* font = window.at(start);
    const Layout heldLayout = glyphAfterGlyphLayout(cell, {held, 0});
    if (held == 256 && blocksInPlace(heldLayout, font) > 0) return heldLayout;
    // A font whose glyphs before the space are another thing's bytes starts
    // at its space, whatever follows its 96 glyphs.
    if (controlsForeign(heldLayout, font)) return core;
    const bool controlsDrawn = controlCharactersDrawn(heldLayout, font);
    if (held == 256)
        return glyphsInStyle(heldLayout, font, 128, 256) >= kDrawnOfUpperHalf ? heldLayout
               : controlsDrawn                                              ? glyphAfterGlyphLayout(cell, {128, 0})
                                                                            : core;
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
        if (verdict == ShiftVerdict::Undecided &&
            ((lines < 0 && inkRightAfterPadding(window.at(upper), layout.byteLength(), -lines * rowBytes, space - fromSpace)) ||
             othersEdgeInkForeign(layout, window.at(space - fromSpace), lines)))
            continue;
        if (verdict != (lines > 0 ? ShiftVerdict::Upper : ShiftVerdict::Lower)) return std::nullopt;
    }
    Layout found = layout;
    if (drawnMirrored(core, window.at(space))) found.bitOrder = BitOrder::LeftmostLow;
    return GlyphAfterGlyphFont{space - fromSpace, found, *evidence};
}

}  // namespace glyph
