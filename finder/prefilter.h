#pragma once
// The first look at every offset of a file, thirty-two or sixteen offsets at
// a time: a font's space character is blank and two of its letters are not,
// a GEM header's high bytes are zero where its small fields are, and the
// kinds' signatures, which are compared whole. Only offsets that pass go on
// to the full judgement, so the cost of a search is close to that of
// reading the file.

#include <cstddef>
#include <algorithm>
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
// whose space glyph may start there, to `visit(i, mask, spaceCells)`. Kinds whose font would not fit in `size` bytes from i
// are left out, as are headers and signatures.
template <typename Visit>
void forEachCandidate(const uint8_t* data, size_t size, size_t first, size_t last, CandidateMask wanted, Visit visit);

// The mask of one offset, for the edges of the data where sixteen offsets
// cannot be loaded at once, and to confirm what the vectors let by.
CandidateMask candidateMaskAt(const uint8_t* data, size_t size, size_t at, CandidateMask wanted);

// Sixteen offsets from `block` on, bit i of the result standing for
// block + i: which may start each kind (four masks) or a header. All loads
// stay below block + kBlockReach.
inline constexpr size_t kBlockReach = 16 * 1024 + 16;
struct BlockMasks {
    uint32_t kind[4];
    uint32_t gem;
    uint32_t psf;
    uint32_t signature;  // any kind's
    uint32_t space;      // a glyph's worth of zero bytes, for the space of some cell
    bool any() const { return (kind[0] | kind[1] | kind[2] | kind[3] | gem | psf | signature | space) != 0; }
};
BlockMasks blockMasks(const uint8_t* block, CandidateMask wanted);

// The first offset from `at` on, in steps of 32, whose 32 offsets may hold a
// candidate by the quickest test; `limit` when none before it. Reads below
// limit - 32 + kBlockReach. Runs on the widest vectors the processor has.
size_t skipQuietBlocks(const uint8_t* data, size_t at, size_t limit, CandidateMask wanted);

template <typename Visit>
void forEachCandidate(const uint8_t* data, size_t size, size_t first, size_t last, CandidateMask wanted, Visit visit) {
    size_t at = first;
    const size_t fastEnd = size >= kBlockReach + 32 ? std::min(last, size - kBlockReach - 32) : first;
    for (; at + 16 <= last && at + kBlockReach <= size; at += 16) {
        if (at + 32 <= fastEnd && (at - first) % 32 == 0) {
            at = skipQuietBlocks(data, at, fastEnd - (fastEnd - at) % 32, wanted);
            if (at + 16 > last || at + kBlockReach > size) break;
        }
        const BlockMasks m = blockMasks(data + at, wanted);
        if (!m.any()) continue;
        for (size_t lane = 0; lane < 16; ++lane) {
            CandidateMask mask = (m.gem >> lane & 1) ? kMayBeGemHeader : 0;
            if (m.psf >> lane & 1) mask |= kMayBePsfHeader;
            if (m.signature >> lane & 1) mask |= signatureAt(0) | signatureAt(1) | signatureAt(2) | signatureAt(3);
            for (unsigned k = 0; k < 4; ++k) mask |= (m.kind[k] >> lane & 1) << k;
            if (mask) mask = candidateMaskAt(data, size, at + lane, mask & wanted);
            const uint32_t cells = (m.space >> lane & 1) ? spaceCellsAt(data, size, at + lane) : 0;
            if (cells) mask |= kMayBeGlyphSpace;
            if (mask) visit(at + lane, mask, cells);
        }
    }
    for (; at < last; ++at) {
        CandidateMask mask = candidateMaskAt(data, size, at, wanted);
        const uint32_t cells = (wanted & kMayBeGlyphSpace) ? spaceCellsAt(data, size, at) : 0;
        if (cells) mask |= kMayBeGlyphSpace;
        if (mask) visit(at, mask, cells);
    }
}

}  // namespace glyph
