#include "finder/prefilter.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "finder/gemheader.h"
#include "finder/glyphrows.h"
#include "font/fontkind.h"

namespace glyph {

namespace {

constexpr int kSpace = 32;
// Two letters every font draws in its upper half, on even codes like the
// space so that bytes alternating with zeros (UTF-16 text) cannot pass, and
// on multiples of 4 so that their 6x6 glyphs start a byte as the space does.
constexpr int kInkedA = '0', kInkedB = 'H';
constexpr int kLookedAtRows = 8;

// The scan lines the first look reads: the space's first eight, and eight
// where the two letters have ink (the 16x32 kind's letters start lower).
int inkRowsFrom(const FontKind& kind) { return kind.height == 32 ? 8 : 0; }

bool firstLookAt(const FontKind& kind, const uint8_t* font) {
    for (int r = 0; r < kLookedAtRows && r < kind.height; ++r)
        if (glyphRow(kind, font, kSpace, r)) return false;
    uint32_t a = 0, b = 0;
    const int from = inkRowsFrom(kind);
    for (int r = from; r < from + kLookedAtRows && r < kind.height; ++r) {
        a |= glyphRow(kind, font, kInkedA, r);
        b |= glyphRow(kind, font, kInkedB, r);
    }
    return a && b;
}

using Lanes = uint8_t __attribute__((vector_size(16)));

Lanes load(const uint8_t* at) {
    Lanes lanes;
    std::memcpy(&lanes, at, sizeof lanes);
    return lanes;
}

// Bit i set where lane i of `lanes` (all ones or all zeros) is set.
uint32_t laneBits(Lanes lanes) {
#if defined(__SSE2__)
    __m128i v;
    std::memcpy(&v, &lanes, sizeof v);
    return uint32_t(_mm_movemask_epi8(v));
#else
    uint8_t bytes[16];
    std::memcpy(bytes, &lanes, sizeof bytes);
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) bits |= uint32_t(bytes[i] != 0) << i;
    return bits;
#endif
}

bool anyLane(Lanes lanes) {
    uint64_t words[2];
    std::memcpy(words, &lanes, sizeof words);
    return (words[0] | words[1]) != 0;
}

// The byte-aligned kinds (8 and 16 pixels wide): glyph c's row r byte(s)
// are at a fixed distance from the font's start, so sixteen neighbouring
// offsets load as one vector. `mask` keeps the glyph's bits within a byte.
Lanes blankAcross(const uint8_t* block, const FontKind& kind, int byteInLine, uint8_t mask, int rows) {
    Lanes blank = load(block + byteInLine) & mask;
    blank = blank == 0;
    for (int r = 1; r < rows && anyLane(blank); ++r)
        blank &= (load(block + r * kind.bytesPerRow + byteInLine) & mask) == 0;
    return blank;
}

Lanes inkAcross(const uint8_t* block, const FontKind& kind, int byteInLine, uint8_t mask, int from, int rows) {
    Lanes ink = {};
    for (int r = from; r < from + rows; ++r) ink |= load(block + r * kind.bytesPerRow + byteInLine) & mask;
    return ink != 0;
}

// The bytes and bits of glyph c's row within a scan line, for glyphs that
// do not straddle bytes (every glyph the first look reads).
struct GlyphBytes {
    int first, count;
    uint8_t mask;  // of the first byte when count is 1
};
GlyphBytes glyphBytes(const FontKind& kind, int c) {
    const int bit = c * kind.width;
    if (kind.width >= 8) return {bit / 8, kind.width / 8, 0xFF};
    return {bit / 8, 1, static_cast<uint8_t>((0xFF >> (bit % 8)) & (0xFF << (8 - bit % 8 - kind.width)))};
}

uint32_t kindLanes(const uint8_t* block, const FontKind& kind) {
    const int rows = kind.height < kLookedAtRows ? kind.height : kLookedAtRows;
    const GlyphBytes space = glyphBytes(kind, kSpace);
    Lanes pass = blankAcross(block, kind, space.first, space.mask, rows);
    for (int k = 1; k < space.count && anyLane(pass); ++k)
        pass &= blankAcross(block, kind, space.first + k, 0xFF, rows);
    if (!anyLane(pass)) return 0;
    for (int letter : {kInkedA, kInkedB}) {
        const GlyphBytes g = glyphBytes(kind, letter);
        Lanes ink = inkAcross(block, kind, g.first, g.mask, inkRowsFrom(kind), rows);
        for (int k = 1; k < g.count; ++k) ink |= inkAcross(block, kind, g.first + k, 0xFF, inkRowsFrom(kind), rows);
        pass &= ink;
    }
    return laneBits(pass);
}

}  // namespace

CandidateMask candidateMaskAt(const uint8_t* data, size_t size, size_t at) {
    CandidateMask mask = 0;
    for (unsigned k = 0; k < kFontKinds.size(); ++k) {
        const FontKind& kind = kFontKinds[k];
        const size_t length = size_t(kind.height) * size_t(kind.bytesPerRow);
        if (length <= size - at && at <= size && firstLookAt(kind, data + at)) mask |= 1u << k;
    }
    if (at <= size && kGemHeaderBytes <= size - at && mayBeGemHeader(data + at)) mask |= kMayBeGemHeader;
    return mask;
}

bool blockMayHoldCandidates(const uint8_t* b) {
    // Two scan lines of each kind's space, the zero high bytes of a header:
    // random bytes pass one offset in thousands, so most blocks stop here.
    const Lanes space6 = ((load(b + 24) | load(b + 24 + 192)) & 0xFC) == 0;
    const Lanes space8 = (load(b + 32) | load(b + 32 + 256)) == 0;
    const Lanes space16 = (load(b + 64) | load(b + 65) | load(b + 64 + 512) | load(b + 65 + 512)) == 0;
    const Lanes intel = (load(b + 37) | load(b + 39)) == 0;
    const Lanes motorola = (load(b + 36) | load(b + 38)) == 0;
    return anyLane(space6 | space8 | space16 | intel | motorola);
}

BlockMasks blockMasks(const uint8_t* block) {
    BlockMasks m{};
    if (!blockMayHoldCandidates(block)) return m;
    for (unsigned k = 0; k < kFontKinds.size(); ++k) {
        // 8x16 looks at the same bytes as 8x8.
        if (k == 2) {
            m.kind[2] = m.kind[1];
            continue;
        }
        m.kind[k] = kindLanes(block, kFontKinds[k]);
    }
    const Lanes b36 = load(block + 36), b37 = load(block + 37), b38 = load(block + 38), b39 = load(block + 39);
    const Lanes b82 = load(block + 82), b83 = load(block + 83);
    const Lanes some = (b82 | b83) != 0;
    const Lanes intel = (b37 == 0) & (b39 == 0) & (b83 < 3) & some;
    const Lanes motorola = (b36 == 0) & (b38 == 0) & (b82 < 3) & some;
    m.gem = laneBits(intel | motorola);
    return m;
}

}  // namespace glyph
