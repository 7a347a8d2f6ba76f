#pragma once
// The first look at every offset of a file, thirty-two offsets at a time:
// a font's space is blank and its letters are not (finder/firstlook.h), a
// GEM header's small fields are small, a PSF header has its magic number,
// and the kinds' signatures are compared whole. Only offsets that pass go on
// to the full judgement, so the cost of a search is close to that of
// reading the file.

#include <cstddef>
#include <algorithm>
#include <bit>
#include <cstdint>

#include "finder/glyphspace.h"

namespace glyph {

// What may start at an offset: a font of kFontKinds[0..3] (bits 0..3), a
// GEM or PSF header, the space glyph of a font stored glyph after glyph
// (finder/glyphspace.h), or what does start there: a kind's signature, whole.
inline constexpr unsigned kMayBeGemHeader = 1u << 4;
constexpr unsigned signatureAt(size_t kind) { return 1u << (5 + kind); }
inline constexpr unsigned kMayBeGlyphSpace = 1u << 9;
inline constexpr unsigned kMayBePsfHeader = 1u << 10;
using CandidateMask = unsigned;
inline constexpr CandidateMask kEverything = (1u << 11) - 1;

// The offsets `first` <= i < `last` of `data` (of `size` bytes) that pass
// the first look for anything in `wanted`, each with its mask and the cells
// whose space glyph may start there, to `visit(i, mask, spaceCells)`. Kinds
// whose font would not fit in `size` bytes from i are left out, as are
// headers and signatures.
template <typename Visit>
void forEachCandidate(const uint8_t* data, size_t size, size_t first, size_t last, CandidateMask wanted, Visit visit);

// The mask of one offset, for the edges of the data where thirty-two
// offsets cannot be loaded at once, and to confirm what the vectors let by.
CandidateMask candidateMaskAt(const uint8_t* data, size_t size, size_t at, CandidateMask wanted);

// Thirty-two offsets from a block's start, bit i standing for start + i:
// which may start each kind (four masks) or a header, a signature, the
// space of a glyph-after-glyph font. All loads stay below start + 32 +
// kBlockReach.
inline constexpr size_t kBlockReach = 16 * 1024 + 16;
struct BlockMasks {
    uint32_t kind[4];
    uint32_t gem;
    uint32_t psf;
    uint32_t signature;  // any kind's
    uint32_t space;      // the space of some cell
    uint32_t cell[kGlyphAfterGlyphCells.size()];  // the space of kGlyphAfterGlyphCells[c], when space is not 0
    uint32_t all() const { return kind[0] | kind[1] | kind[2] | kind[3] | gem | psf | signature | space; }
    bool any() const { return all() != 0; }
    // Lane i's bits as a CandidateMask, the space's apart.
    CandidateMask maskOf(unsigned lane) const;
    // The cells whose space lane i may start, bit c for kGlyphAfterGlyphCells[c].
    uint32_t cellsOf(unsigned lane) const;
};

// The first block of thirty-two offsets from `at` on (in steps of 32 below
// `limit`) where some offset may start something `wanted`, with its masks;
// `limit` when there is none. Runs on the widest vectors the processor
// has.
size_t nextCandidateBlock(const uint8_t* data, size_t at, size_t limit, CandidateMask wanted, BlockMasks& masks);

template <typename Visit>
void forEachCandidate(const uint8_t* data, size_t size, size_t first, size_t last, CandidateMask wanted, Visit visit) {
    size_t at = first;
    const size_t fastEnd = size >= kBlockReach + 32 ? std::min(last, size - kBlockReach - 32) : first;
    while (at + 32 <= fastEnd) {
        BlockMasks m;
        const size_t limit = fastEnd - (fastEnd - at) % 32;
        at = nextCandidateBlock(data, at, limit, wanted, m);
        if (at >= limit) break;
        for (uint32_t lanes = m.all(); lanes != 0; lanes &= lanes - 1) {
            const unsigned lane = unsigned(std::countr_zero(lanes));
            const CandidateMask bits = m.maskOf(lane) & wanted;
            CandidateMask mask = bits ? candidateMaskAt(data, size, at + lane, bits) : 0;
            const uint32_t cells = m.cellsOf(lane);
            if (cells) mask |= kMayBeGlyphSpace;
            if (mask) visit(at + lane, mask, cells);
        }
        at += 32;
    }
    for (; at < last; ++at) {
        CandidateMask mask = candidateMaskAt(data, size, at, wanted);
        const uint32_t cells = (wanted & kMayBeGlyphSpace) ? spaceCellsAt(data, size, at) : 0;
        if (cells) mask |= kMayBeGlyphSpace;
        if (mask) visit(at, mask, cells);
    }
}

}  // namespace glyph
