#include "finder/prefilter.h"

#include <cstring>

#include "finder/gemheader.h"
#include "finder/psfheader.h"
#include "finder/tosbytes.h"
#include "font/layout.h"

namespace glyph {

// The vector look of processors with AVX2 (finder/firstlookavx2.cpp).
size_t nextCandidateBlockAvx2(const uint8_t* data, size_t at, size_t limit, CandidateMask wanted, BlockMasks& masks);

namespace {

// A TOS kind's first look: the space blank on its first rows, the comma on
// its upper half, the letters inked on their middle half.
bool firstLookAt(const FontKind& kind, const uint8_t* font) {
    const int h = kind.layout.height;
    for (int r = 0; r < kTosSpaceRowsLooked && r < h; ++r)
        if (glyphRow(kind.layout, font, kFirstLookSpace, r)) return false;
    for (int r = 0; r < upperHalfRows(h); ++r)
        if (glyphRow(kind.layout, font, kFirstLookComma, r)) return false;
    const RowSpan rows = middleRows(h);
    for (int letter : kInkedOnMiddleRows)
        for (int r = rows.first; r <= rows.last; ++r)
            if (!glyphRow(kind.layout, font, letter, r)) return false;
    return true;
}

// The blocks other processors see, sixteen offsets at a time, in the
// compiler's portable vectors: the first looks of each offset in lanes.
using Lanes = uint8_t __attribute__((vector_size(16)));

Lanes load(const uint8_t* at) {
    Lanes lanes;
    std::memcpy(&lanes, at, sizeof lanes);
    return lanes;
}

uint32_t laneBits(Lanes lanes) {
    uint8_t bytes[16];
    std::memcpy(bytes, &lanes, sizeof bytes);
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) bits |= uint32_t(bytes[i] != 0) << i;
    return bits;
}

Lanes anyInk(const uint8_t* p, int bytes) {
    Lanes bits = load(p);
    for (int i = 1; i < bytes; ++i) bits |= load(p + i);
    return bits != 0;
}

uint32_t kindLanes(const uint8_t* b, const FontKind& kind) {
    const int h = kind.layout.height, stride = kind.layout.bytesPerRow;
    auto inked = [&](int c, int r) -> Lanes {
        const GlyphBytes g = glyphBytes(kind, c);
        const uint8_t* p = b + r * stride + g.first;
        Lanes bits = load(p) & g.mask;
        for (int i = 1; i < g.count; ++i) bits |= load(p + i);
        return bits != 0;
    };
    Lanes pass = ~Lanes{};
    for (int r = 0; r < std::min(h, kTosSpaceRowsLooked); ++r) pass &= ~inked(kFirstLookSpace, r);
    for (int r = 0; r < upperHalfRows(h); ++r) pass &= ~inked(kFirstLookComma, r);
    const RowSpan rows = middleRows(h);
    for (int letter : kInkedOnMiddleRows)
        for (int r = rows.first; r <= rows.last; ++r) pass &= inked(letter, r);
    return laneBits(pass);
}

// spaceCellsAt's look for sixteen offsets and every cell: cell c's lanes
// to cells[c].
void spaceCellLanes(const uint8_t* b, uint32_t* cells) {
    for (size_t c = 0; c < kGlyphAfterGlyphCells.size(); ++c) {
        const Cell& cell = kGlyphAfterGlyphCells[c];
        const int rowBytes = (cell.width + 7) / 8;
        Lanes lanes = ~anyInk(b, glyphBytesOf(cell));
        lanes &= ~anyInk(b + bytesFromSpace(cell, kFirstLookComma), upperHalfRows(cell.height) * rowBytes);
        const RowSpan rows = middleRows(cell.height);
        for (int letter : kInkedOnMiddleRows)
            for (int r = rows.first; r <= rows.last; ++r)
                lanes &= anyInk(b + bytesFromSpace(cell, letter) + r * rowBytes, rowBytes);
        cells[c] = laneBits(lanes);
    }
}

uint32_t signatureLanes(const uint8_t* b) {
    Lanes any = {};
    for (const FontKind& kind : kFontKinds) {
        const int at = signatureAnchor(kind);
        any |= (load(b + at) == kind.signature[size_t(at)]) & (load(b + at + 1) == kind.signature[size_t(at) + 1]);
    }
    return laneBits(any);
}

uint32_t eachLane(const uint8_t* b, bool (*test)(const uint8_t*)) {
    uint32_t bits = 0;
    for (unsigned i = 0; i < 16; ++i) bits |= uint32_t(test(b + i)) << i;
    return bits;
}

BlockMasks sixteenLanes(const uint8_t* b, CandidateMask wanted) {
    BlockMasks m{};
    for (unsigned k = 0; k < kFontKinds.size(); ++k)
        if (wanted >> k & 1) m.kind[k] = kindLanes(b, kFontKinds[k]);
    if (wanted & kMayBeGemHeader) m.gem = eachLane(b, mayBeGemHeader);
    if (wanted & kMayBePsfHeader) m.psf = eachLane(b, mayBePsfHeader);
    if (wanted & (signatureAt(0) | signatureAt(1) | signatureAt(2) | signatureAt(3))) m.signature = signatureLanes(b);
    if (wanted & kMayBeGlyphSpace) {
        spaceCellLanes(b, m.cell);
        for (uint32_t lanes : m.cell) m.space |= lanes;
    }
    return m;
}

size_t nextCandidateBlockPortable(const uint8_t* data, size_t at, size_t limit, CandidateMask wanted, BlockMasks& masks) {
    for (; at < limit; at += 32) {
        const BlockMasks low = sixteenLanes(data + at, wanted), high = sixteenLanes(data + at + 16, wanted);
        for (size_t k = 0; k < 4; ++k) masks.kind[k] = low.kind[k] | high.kind[k] << 16;
        masks.gem = low.gem | high.gem << 16;
        masks.psf = low.psf | high.psf << 16;
        masks.signature = low.signature | high.signature << 16;
        masks.space = low.space | high.space << 16;
        for (size_t c = 0; c < kGlyphAfterGlyphCells.size(); ++c) masks.cell[c] = low.cell[c] | high.cell[c] << 16;
        if (masks.any()) return at;
    }
    return limit;
}

}  // namespace

CandidateMask BlockMasks::maskOf(unsigned lane) const {
    CandidateMask mask = (gem >> lane & 1) ? kMayBeGemHeader : 0;
    if (psf >> lane & 1) mask |= kMayBePsfHeader;
    if (signature >> lane & 1) mask |= signatureAt(0) | signatureAt(1) | signatureAt(2) | signatureAt(3);
    for (unsigned k = 0; k < 4; ++k) mask |= (kind[k] >> lane & 1) << k;
    return mask;
}

uint32_t BlockMasks::cellsOf(unsigned lane) const {
    uint32_t cells = 0;
    if (space >> lane & 1)
        for (size_t c = 0; c < kGlyphAfterGlyphCells.size(); ++c) cells |= (cell[c] >> lane & 1) << c;
    return cells;
}

CandidateMask candidateMaskAt(const uint8_t* data, size_t size, size_t at, CandidateMask wanted) {
    CandidateMask mask = 0;
    if (at > size) return 0;
    const size_t left = size - at;
    for (unsigned k = 0; k < kFontKinds.size(); ++k) {
        if (!(wanted >> k & 1)) continue;
        const FontKind& kind = kFontKinds[k];
        if (size_t(kind.layout.byteLength()) <= left && firstLookAt(kind, data + at)) mask |= 1u << k;
    }
    if ((wanted & kMayBeGemHeader) && kGemHeaderBytes <= left && mayBeGemHeader(data + at)) mask |= kMayBeGemHeader;
    if ((wanted & kMayBePsfHeader) && kPsf1HeaderBytes <= left && mayBePsfHeader(data + at)) mask |= kMayBePsfHeader;
    for (size_t k = 0; k < kFontKinds.size(); ++k) {
        const std::span<const uint8_t> signature = kFontKinds[k].signature;
        if ((wanted & signatureAt(k)) && signature.size() <= left &&
            std::memcmp(data + at, signature.data(), signature.size()) == 0)
            mask |= signatureAt(k);
    }
    return mask & wanted;
}

size_t nextCandidateBlock(const uint8_t* data, size_t at, size_t limit, CandidateMask wanted, BlockMasks& masks) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return nextCandidateBlockAvx2(data, at, limit, wanted, masks);
#endif
    return nextCandidateBlockPortable(data, at, limit, wanted, masks);
}

}  // namespace glyph
