#pragma once
// The first look at every offset of a file, sixty-four offsets at a time:
// a font's space is blank and its letters are not (finder/firstlook.h), a
// GEM header's small fields are small, a PSF header has its magic number,
// and the kinds' signatures are compared whole. Only offsets that pass go on
// to the full judgement, so the cost of a search is close to that of
// reading the file.

#include <cstddef>
#include <algorithm>
#include <bit>
#include <cstdint>

#include "finder/bytebits.h"
#include "finder/glyphspace.h"

namespace glyph {

// What may start at an offset: a font of kFontKinds[0..3] (bits 0..3), a
// GEM or PSF header, the space glyph of a font stored glyph after glyph
// (finder/glyphspace.h), a compressed stream, or what does start there: a
// kind's signature, whole.
inline constexpr unsigned kMayBeGemHeader = 1u << 4;
constexpr unsigned signatureAt(size_t kind) { return 1u << (5 + kind); }
inline constexpr unsigned kMayBeGlyphSpace = 1u << 9;
inline constexpr unsigned kMayBePsfHeader = 1u << 10;
// The header of a compressed stream (containers/streams/streamformat.h).
inline constexpr unsigned kMayBeStream = 1u << 11;
inline constexpr unsigned kAnySignature = signatureAt(0) | signatureAt(1) | signatureAt(2) | signatureAt(3);
using CandidateMask = unsigned;
inline constexpr CandidateMask kEverything = (1u << 12) - 1;

// The offsets `first` <= i < `last` of `data` (of `size` bytes) that pass
// the first look for anything in `wanted`, each with its mask and the cells
// whose space glyph may start there, to `visit(i, mask, spaceCells)`. Kinds
// whose font would not fit in `size` bytes from i are left out, as are
// headers and signatures.
template <typename Visit>
void forEachCandidate(const uint8_t* data, size_t size, size_t first, size_t last, CandidateMask wanted, Visit visit);

// The mask of one offset, for the end of the data where a round's reach
// is not there, and to confirm what a round lets by.
CandidateMask candidateMaskAt(const uint8_t* data, size_t size, size_t at, CandidateMask wanted);

// Sixty-four offsets from a multiple of 64, bit i standing for offset + i:
// which may start each kind (four masks), a GEM header, a signature, a PSF
// header or a compressed stream (marked: the first two bytes of one are
// there), the space of a glyph-after-glyph font.
struct RoundMasks {
    uint64_t kind[4];
    uint64_t gem;
    uint64_t marked;
    uint64_t space;  // the space of some cell
    uint64_t cell[kGlyphAfterGlyphCells.size()];  // the space of kGlyphAfterGlyphCells[c], when space is not 0
    uint64_t all() const { return kind[0] | kind[1] | kind[2] | kind[3] | gem | marked | space; }
    // Lane i's bits as a CandidateMask, the space's apart.
    CandidateMask maskOf(unsigned lane) const;
    // The cells whose space lane i may start, bit c for kGlyphAfterGlyphCells[c].
    uint32_t cellsOf(unsigned lane) const;
};

inline CandidateMask RoundMasks::maskOf(unsigned lane) const {
    CandidateMask mask = (gem >> lane & 1) ? kMayBeGemHeader : 0;
    if (marked >> lane & 1) mask |= kMayBePsfHeader | kAnySignature | kMayBeStream;
    for (unsigned k = 0; k < 4; ++k) mask |= CandidateMask(kind[k] >> lane & 1) << k;
    return mask;
}

inline uint32_t RoundMasks::cellsOf(unsigned lane) const {
    uint32_t cells = 0;
    if (space >> lane & 1)
        for (size_t c = 0; c < kGlyphAfterGlyphCells.size(); ++c) cells |= uint32_t(cell[c] >> lane & 1) << c;
    return cells;
}

// The bytes past a round's sixty-four offsets that its look reads.
inline constexpr size_t kRoundReach = 16 * 1024;

// The first round of 64 offsets from `round` (a multiple of 64) on, below
// `end`, of the bytes `bits` maps, where some lane passes the look for what
// is `wanted`, with its masks; `end` when there is none. The bytes are
// mapped at least kRoundReach past `end`.
size_t nextRoundWithLanes(const ByteBits& bits, size_t round, size_t end, CandidateMask wanted, RoundMasks& masks);

// forEachCandidate with the maps in `scratch`, which a caller that searches
// piece after piece keeps.
template <typename Visit>
void forEachCandidate(const uint8_t* data, size_t size, size_t first, size_t last, CandidateMask wanted, Visit visit,
                      ByteBits& scratch) {
    size_t at = first;
    // Rounds of 64 from `first`, each with its reach in the data.
    constexpr size_t reach = kRoundReach + ByteBits::kMarkReach;
    const size_t end = size >= reach ? std::min(last, size - reach) : 0;
    const size_t rounds = end > first ? (end - first) / 64 : 0;
    if (rounds > 0) {
        scratch.map(data + first, rounds * 64 + kRoundReach, ByteBits::Make::Widest);
        RoundMasks m;
        for (size_t round = 0; (round = nextRoundWithLanes(scratch, round, rounds * 64, wanted, m)) < rounds * 64;
             round += 64) {
            for (uint64_t lanes = m.all(); lanes != 0; lanes &= lanes - 1) {
                const unsigned lane = unsigned(std::countr_zero(lanes));
                const CandidateMask bits = m.maskOf(lane) & wanted;
                const size_t offset = first + round + lane;
                CandidateMask mask = bits ? candidateMaskAt(data, size, offset, bits) : 0;
                const uint32_t cells = m.cellsOf(lane);
                if (cells) mask |= kMayBeGlyphSpace;
                if (mask) visit(offset, mask, cells);
            }
        }
        at = first + rounds * 64;
    }
    for (; at < last; ++at) {
        CandidateMask mask = candidateMaskAt(data, size, at, wanted);
        const uint32_t cells = (wanted & kMayBeGlyphSpace) ? spaceCellsAt(data, size, at) : 0;
        if (cells) mask |= kMayBeGlyphSpace;
        if (mask) visit(at, mask, cells);
    }
}

template <typename Visit>
void forEachCandidate(const uint8_t* data, size_t size, size_t first, size_t last, CandidateMask wanted, Visit visit) {
    ByteBits scratch;
    forEachCandidate(data, size, first, last, wanted, visit, scratch);
}

}  // namespace glyph
