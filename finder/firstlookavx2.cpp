// The first look (finder/prefilter.h) at thirty-two offsets at a time, on
// processors with AVX2. Every offset a byte is read at comes from a layout
// or a header's field and is known when this is compiled.
//
// A quick test, one vector of lanes per kind of find, lets most blocks of
// random bytes and text go at once. Machine code and tables pass it
// everywhere, being full of zeros; for them each kind of find is then asked
// a few rows first, blank ones and inked ones together (zeros of machine
// code lie among zeros, its ink among ink), and only then all of its look.

#include "finder/prefilter.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <utility>

#include "finder/gemform.h"
#include "finder/gemheader.h"
#include "finder/glyphspace.h"
#include "finder/tosbytes.h"

namespace glyph {

namespace {

#define GLYPH_AVX2 __attribute__((target("avx2"), always_inline)) inline

using Lanes = __m256i;

GLYPH_AVX2 Lanes load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
GLYPH_AVX2 Lanes bytesOf(uint8_t value) { return _mm256_set1_epi8(char(value)); }
GLYPH_AVX2 Lanes both(Lanes a, Lanes b) { return _mm256_and_si256(a, b); }
GLYPH_AVX2 Lanes either(Lanes a, Lanes b) { return _mm256_or_si256(a, b); }
GLYPH_AVX2 Lanes butNot(Lanes a, Lanes b) { return _mm256_andnot_si256(b, a); }
GLYPH_AVX2 Lanes isZero(Lanes v) { return _mm256_cmpeq_epi8(v, _mm256_setzero_si256()); }
GLYPH_AVX2 Lanes equals(Lanes v, uint8_t value) { return _mm256_cmpeq_epi8(v, bytesOf(value)); }
GLYPH_AVX2 Lanes atLeast(Lanes v, uint8_t least) { return _mm256_cmpeq_epi8(_mm256_max_epu8(v, bytesOf(least)), v); }
GLYPH_AVX2 Lanes atMost(Lanes v, uint8_t most) { return _mm256_cmpeq_epi8(_mm256_min_epu8(v, bytesOf(most)), v); }
GLYPH_AVX2 bool none(Lanes v) { return _mm256_testz_si256(v, v); }
GLYPH_AVX2 uint32_t laneBits(Lanes v) { return uint32_t(_mm256_movemask_epi8(v)); }

// The OR of `count` bytes from p on, of each lane.
GLYPH_AVX2 Lanes orOfBytes(const uint8_t* p, int count) {
    Lanes bits = load(p);
    for (int i = 1; i < count; ++i) bits = either(bits, load(p + i));
    return bits;
}

// ---- TOS kinds ----

// Glyph c's bits on rows [from, to) of kind K, ORed.
template <size_t K>
GLYPH_AVX2 Lanes tosRowsOr(const uint8_t* b, int c, int from, int to) {
    constexpr int stride = kFontKinds[K].layout.bytesPerRow;
    const GlyphBytes g = glyphBytes(kFontKinds[K], c);
    Lanes bits = _mm256_setzero_si256();
    for (int r = from; r < to; ++r) bits = either(bits, orOfBytes(b + r * stride + g.first, g.count));
    return both(bits, bytesOf(g.mask));
}

// Lanes where each letter of kind K has ink on every row of [from, to). A
// letter's row is the top bits of its bytes, so it has ink when it is at
// least its lowest bit: the smallest row of all tells.
template <size_t K>
GLYPH_AVX2 Lanes tosLettersInked(const uint8_t* b, int from, int to) {
    constexpr int stride = kFontKinds[K].layout.bytesPerRow;
    constexpr GlyphBytes letter = glyphBytes(kFontKinds[K], kInkedOnMiddleRows[0]);
    constexpr uint8_t lowestBit = uint8_t(letter.mask & (0x100 - letter.mask));
    Lanes smallest = bytesOf(0xFF);
    for (int c : kInkedOnMiddleRows)
        for (int r = from; r < to; ++r)
            smallest = _mm256_min_epu8(smallest, orOfBytes(b + r * stride + glyphBytes(kFontKinds[K], c).first, letter.count));
    return atLeast(smallest, lowestBit);
}

// The lanes that pass kind K's first look: the space blank on its first
// rows, the comma on its upper half, the letters inked on the middle half.
// One row of each first.
template <size_t K>
GLYPH_AVX2 Lanes tosLanes(const uint8_t* b) {
    constexpr int h = kFontKinds[K].layout.height;
    constexpr RowSpan rows = middleRows(h);
    constexpr int probeRow = std::clamp(5, rows.first, rows.last);
    Lanes lanes = both(isZero(either(tosRowsOr<K>(b, kFirstLookSpace, 0, 1), tosRowsOr<K>(b, kFirstLookComma, 0, 1))),
                       tosLettersInked<K>(b, probeRow, probeRow + 1));
    if (none(lanes)) return lanes;
    lanes = both(lanes, isZero(either(tosRowsOr<K>(b, kFirstLookSpace, 1, std::min(h, kTosSpaceRowsLooked)),
                                      tosRowsOr<K>(b, kFirstLookComma, 1, upperHalfRows(h)))));
    for (int r = rows.first; r <= rows.last && !none(lanes); r += 4)
        lanes = both(lanes, tosLettersInked<K>(b, r, std::min(r + 4, rows.last + 1)));
    return lanes;
}

// The quick test: the space blank on its first sixteen bits or more.
template <size_t K>
GLYPH_AVX2 Lanes tosSpaceStartsBlank(const uint8_t* b) {
    constexpr int width = kFontKinds[K].layout.width;
    return isZero(tosRowsOr<K>(b, kFirstLookSpace, 0, (16 + width - 1) / width));
}

// ---- signatures and headers ----

// Lanes where kind K's signature may start: two bytes of it from its first
// non-zero one.
template <size_t K>
GLYPH_AVX2 Lanes signatureLanes(const uint8_t* b) {
    constexpr int at = signatureAnchor(kFontKinds[K]);
    constexpr uint8_t first = kFontKinds[K].signature[size_t(at)], second = kFontKinds[K].signature[size_t(at) + 1];
    return both(equals(load(b + at), first), equals(load(b + at + 1), second));
}

GLYPH_AVX2 Lanes anySignatureLanes(const uint8_t* b) {
    return either(either(signatureLanes<0>(b), signatureLanes<1>(b)), either(signatureLanes<2>(b), signatureLanes<3>(b)));
}

// The first two bytes of a PSF1 or PSF2 magic number.
GLYPH_AVX2 Lanes psfMagicLanes(const uint8_t* b) {
    const Lanes first = load(b), second = load(b + 1);
    return either(both(equals(first, 0x36), equals(second, 0x04)), both(equals(first, 0x72), equals(second, 0xB5)));
}

// The quick test of a GEM header: the high bytes of its first and last
// character zero, in one of the byte orders.
GLYPH_AVX2 Lanes gemCharsSmall(const uint8_t* b) {
    return either(isZero(either(load(b + kGemFirstCharAt + 1), load(b + kGemLastCharAt + 1))),
                  isZero(either(load(b + kGemFirstCharAt), load(b + kGemLastCharAt))));
}

// A 16-bit field at b + at that is not zero.
GLYPH_AVX2 Lanes someField(const uint8_t* b, size_t at) {
    return butNot(bytesOf(0xFF), isZero(either(load(b + at), load(b + at + 1))));
}
// Lanes where the last character is kFewestGemGlyphs - 1 or more past the
// first (and where first + 15 passes 255, which the scalar look rejects).
GLYPH_AVX2 Lanes fewestCharacters(Lanes first, Lanes last) {
    const Lanes least = _mm256_adds_epu8(first, bytesOf(kFewestGemGlyphs - 1));
    return _mm256_cmpeq_epi8(_mm256_max_epu8(last, least), last);
}
GLYPH_AVX2 Lanes control(Lanes c) { return either(atMost(c, 0x1F), equals(c, 0x7F)); }

// mayBeGemHeader's look.
GLYPH_AVX2 Lanes gemLanes(const uint8_t* b) {
    const Lanes present = both(both(someField(b, kGemFormHeightAt), someField(b, kGemPointSizeAt)),
                               both(someField(b, kGemFormWidthAt), someField(b, kGemMaxCharWidthAt)));
    const size_t first = kGemFirstCharAt, last = kGemLastCharAt, height = kGemFormHeightAt, points = kGemPointSizeAt;
    const Lanes intel = both(both(isZero(either(load(b + first + 1), load(b + last + 1))), atMost(load(b + height + 1), 2)),
                             both(fewestCharacters(load(b + first), load(b + last)), atMost(load(b + points + 1), 3)));
    const Lanes motorola = both(both(isZero(either(load(b + first), load(b + last))), atMost(load(b + height), 2)),
                                both(fewestCharacters(load(b + first + 1), load(b + last + 1)), atMost(load(b + points), 3)));
    // nameStartsWithControl's test.
    const Lanes name = load(b + kGemFaceNameAt), next = load(b + kGemFaceNameAt + 1);
    const Lanes badName = butNot(either(control(name), butNot(control(next), isZero(next))), isZero(name));
    return butNot(both(present, either(intel, motorola)), badName);
}

// ---- fonts stored glyph after glyph ----

// Row r of glyph c of cell C, its bytes ORed, counted from the space.
template <size_t C>
GLYPH_AVX2 Lanes cellRow(const uint8_t* b, int c, int r) {
    constexpr int rowBytes = (kGlyphAfterGlyphCells[C].width + 7) / 8;
    return orOfBytes(b + bytesFromSpace(kGlyphAfterGlyphCells[C], c) + r * rowBytes, rowBytes);
}

template <size_t C>
GLYPH_AVX2 Lanes cellLettersInked(const uint8_t* b, int from, int to) {
    Lanes smallest = bytesOf(0xFF);
    for (int c : kInkedOnMiddleRows)
        for (int r = from; r < to; ++r) smallest = _mm256_min_epu8(smallest, cellRow<C>(b, c, r));
    return atLeast(smallest, 1);
}

// spaceCellsAt's look for cell C, in lanes whose space is blank: the
// letters on their middle row and the comma on its first, then the rest.
template <size_t C>
GLYPH_AVX2 Lanes cellLanes(const uint8_t* b, Lanes spaceBlank) {
    constexpr Cell cell = kGlyphAfterGlyphCells[C];
    constexpr int rowBytes = (cell.width + 7) / 8;
    constexpr RowSpan rows = middleRows(cell.height);
    Lanes lanes = both(both(spaceBlank, isZero(cellRow<C>(b, kFirstLookComma, 0))),
                       cellLettersInked<C>(b, cell.height / 2, cell.height / 2 + 1));
    if (none(lanes)) return lanes;
    lanes = both(lanes, isZero(orOfBytes(b + bytesFromSpace(cell, kFirstLookComma), upperHalfRows(cell.height) * rowBytes)));
    for (int r = rows.first; r <= rows.last && !none(lanes); r += 4)
        lanes = both(lanes, cellLettersInked<C>(b, r, std::min(r + 4, rows.last + 1)));
    return lanes;
}

// The cells in order of their glyphs' size: the space's zeros are counted
// on from one cell's glyph to the next's, as long as some lane has them.
// Cell C's lanes go to cells[C], `reached` counts the cells asked.
template <size_t C>
GLYPH_AVX2 bool addCellLanes(const uint8_t* b, Lanes& spaceBits, uint32_t* cells, size_t& reached) {
    constexpr int counted = C == 0 ? 0 : glyphBytesOf(kGlyphAfterGlyphCells[C - 1]);
    static_assert(glyphBytesOf(kGlyphAfterGlyphCells[C]) >= counted, "cells in order of size");
    for (int i = counted; i < glyphBytesOf(kGlyphAfterGlyphCells[C]); ++i) spaceBits = either(spaceBits, load(b + i));
    const Lanes blank = isZero(spaceBits);
    if (none(blank)) return false;
    cells[C] = laneBits(cellLanes<C>(b, blank));
    reached = C + 1;
    return true;
}

// Every cell's lanes to cells[]; their union.
template <size_t... C>
GLYPH_AVX2 uint32_t spaceLanes(const uint8_t* b, uint32_t* cells, std::index_sequence<C...>) {
    Lanes spaceBits = _mm256_setzero_si256();
    size_t reached = 0;
    (addCellLanes<C>(b, spaceBits, cells, reached) && ...);
    uint32_t any = 0;
    for (size_t c = 0; c < reached; ++c) any |= cells[c];
    if (any) std::fill(cells + reached, cells + sizeof...(C), 0u);
    return any;
}

GLYPH_AVX2 Lanes spaceStartsBlank(const uint8_t* b) {
    return isZero(either(load(b), load(b + glyphBytesOf(kGlyphAfterGlyphCells[0]) - 1)));
}

// ---- the search ----

struct Wanted {
    bool kind[4], gem, psf, signatures, space;
    explicit Wanted(CandidateMask mask)
        : kind{bool(mask & 1), bool(mask & 2), bool(mask & 4), bool(mask & 8)},
          gem(mask & kMayBeGemHeader),
          psf(mask & kMayBePsfHeader),
          signatures(mask & (signatureAt(0) | signatureAt(1) | signatureAt(2) | signatureAt(3))),
          space(mask & kMayBeGlyphSpace) {}
};

GLYPH_AVX2 Lanes quickLanes(const uint8_t* b, const Wanted& w) {
    Lanes any = _mm256_setzero_si256();
    if (w.kind[0]) any = tosSpaceStartsBlank<0>(b);
    if (w.kind[1]) any = either(any, tosSpaceStartsBlank<1>(b));
    if (w.kind[2]) any = either(any, tosSpaceStartsBlank<2>(b));
    if (w.kind[3]) any = either(any, tosSpaceStartsBlank<3>(b));
    if (w.gem) any = either(any, gemCharsSmall(b));
    if (w.signatures) any = either(any, anySignatureLanes(b));
    if (w.space) any = either(any, spaceStartsBlank(b));
    if (w.psf) any = either(any, psfMagicLanes(b));
    return any;
}

// Each kind of find's lanes to `m`; whether there are any.
GLYPH_AVX2 bool closerMasks(const uint8_t* b, const Wanted& w, BlockMasks& m) {
    m.signature = w.signatures ? laneBits(anySignatureLanes(b)) : 0;
    m.psf = w.psf ? laneBits(psfMagicLanes(b)) : 0;
    m.gem = w.gem ? laneBits(gemLanes(b)) : 0;
    m.kind[0] = w.kind[0] ? laneBits(tosLanes<0>(b)) : 0;
    m.kind[1] = w.kind[1] ? laneBits(tosLanes<1>(b)) : 0;
    m.kind[2] = w.kind[2] ? laneBits(tosLanes<2>(b)) : 0;
    m.kind[3] = w.kind[3] ? laneBits(tosLanes<3>(b)) : 0;
    m.space = w.space ? spaceLanes(b, m.cell, std::make_index_sequence<kGlyphAfterGlyphCells.size()>{}) : 0;
    return m.any();
}

// A search for everything, the usual one, knows what it tests when it is
// compiled.
template <bool kEverythingWanted>
__attribute__((target("avx2"))) size_t nextBlock(const uint8_t* data, size_t at, size_t limit, CandidateMask wanted,
                                                 BlockMasks& masks) {
    const Wanted w(kEverythingWanted ? kEverything : wanted);
    // Everything looked for needs a byte that is not zero within
    // kBlockReach of its offset: in a longer run of zeros nothing starts.
    size_t inkAt = at;  // the first byte from here on that is not zero, or past it
    auto nextInk = [&](size_t from) __attribute__((target("avx2"), always_inline)) {
        const size_t end = limit - 32 + kBlockReach;
        for (; from + 32 <= end; from += 32) {
            const uint32_t zeros = laneBits(isZero(load(data + from)));
            if (zeros != 0xFFFFFFFFu) return from + size_t(std::countr_one(zeros));
        }
        for (; from < end; ++from)
            if (data[from]) return from;
        return end;
    };
    for (;;) {
        // Two blocks a round: one branch for sixty-four offsets.
        for (; at + 32 < limit; at += 64)
            if (!none(either(quickLanes(data + at, w), quickLanes(data + at + 32, w)))) break;
        if (at >= limit) return limit;
        if (inkAt < at) inkAt = nextInk(at);
        if (inkAt >= at + 64 + kBlockReach) {
            at += (inkAt - kBlockReach - at) / 64 * 64;  // whole rounds, so that blocks keep their places
            continue;
        }
        for (const size_t end = std::min(limit, at + 64); at < end; at += 32) {
            if (none(quickLanes(data + at, w))) continue;
            if (closerMasks(data + at, w, masks)) return at;
        }
    }
}

}  // namespace

size_t nextCandidateBlockAvx2(const uint8_t* data, size_t at, size_t limit, CandidateMask wanted, BlockMasks& masks) {
    return wanted == kEverything ? nextBlock<true>(data, at, limit, wanted, masks)
                                 : nextBlock<false>(data, at, limit, wanted, masks);
}

}  // namespace glyph

#endif
