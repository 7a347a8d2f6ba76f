// The first look (finder/prefilter.h) at sixty-four offsets at a time, from
// the bit maps of ByteBits: a question about the byte some distance past
// every offset is one 64-bit load. Every distance comes from a layout or a
// header's field and is a template argument, so each load has its place
// when this is compiled.
//
// Each kind of find is first asked a few bytes, blank ones and inked ones
// together (zeros of machine code lie among zeros, its ink among ink), and
// the rest of its look only where some lane passed them.

#include <algorithm>
#include <utility>

#include "finder/gemheader.h"
#include "finder/prefilter.h"
#include "finder/tosbytes.h"

namespace glyph {

namespace {

#define GLYPH_INLINE __attribute__((always_inline)) inline

// ---- where a font's glyph rows are ----

// A TOS kind's glyphs: scan line r of every glyph side by side. Its rows
// are blank when the whole byte, its top six bits or two whole bytes are
// zero, the same for the space, the comma and every letter.
template <size_t K>
struct TosGlyphs {
    static constexpr const FontKind& kind = kFontKinds[K];
    static constexpr int height = kind.layout.height;
    static constexpr int spaceRows = std::min(height, kTosSpaceRowsLooked);
    static constexpr int probeRow = std::clamp(5, middleRows(height).first, middleRows(height).last);
    static constexpr ByteTest test = [] {
        const GlyphBytes g = glyphBytes(kind, kFirstLookSpace);
        return g.count == 2 ? ByteTest::PairZero : g.mask == 0xFF ? ByteTest::Zero : ByteTest::BelowFour;
    }();
    static constexpr int rowAt(int c, int r) { return r * kind.layout.bytesPerRow + glyphBytes(kind, c).first; }
    // In machine code a TOS kind's first rows pass in about a fifth of the
    // rounds: its rest is best inline.
    static constexpr bool restApart = false;
    static constexpr bool rowsFollowEachOther = false;
    static constexpr bool mapped() {
        const GlyphBytes space = glyphBytes(kind, kFirstLookSpace);
        if (!((space.count == 2 && space.mask == 0xFF) || (space.count == 1 && (space.mask == 0xFF || space.mask == 0xFC))))
            return false;
        for (int c : kInkedOnMiddleRows)
            if (glyphBytes(kind, c).mask != space.mask || glyphBytes(kind, c).count != space.count) return false;
        return true;
    }
    static_assert(mapped());
};

// A glyph-after-glyph cell's glyphs, counted from the space: rows of one
// byte or two. Its space is looked at by the run of zeros before.
template <size_t C>
struct CellGlyphs {
    static constexpr Cell cell = kGlyphAfterGlyphCells[C];
    static constexpr int rowBytes = (cell.width + 7) / 8;
    static_assert(rowBytes <= 2);
    static constexpr int height = cell.height;
    static constexpr int spaceRows = 0;
    static constexpr int probeRow = height / 2;
    static constexpr ByteTest test = rowBytes == 2 ? ByteTest::PairZero : ByteTest::Zero;
    static constexpr int rowAt(int c, int r) { return bytesFromSpace(cell, c) + r * rowBytes; }
    // Thirty-two cells: their rest, seldom run, would crowd the rest.
    static constexpr bool restApart = true;
    // A glyph's rows of one byte are bytes one after another: four rows of
    // ink are one question.
    static constexpr bool rowsFollowEachOther = rowBytes == 1;
    static_assert(!rowsFollowEachOther || middleRows(height).last - middleRows(height).first + 1 >= 4);
};

// ---- the questions ----

template <typename G, int c, int r>
GLYPH_INLINE uint64_t rowBlank(const ByteBits::Round& bits) {
    return bits.template bits<G::test, size_t(G::rowAt(c, r))>();
}

// Glyph c blank on rows from + R...
template <typename G, int c, int from, size_t... R>
GLYPH_INLINE uint64_t rowsBlank(const ByteBits::Round& bits, std::index_sequence<R...>) {
    return (~uint64_t{0} & ... & rowBlank<G, c, from + int(R)>(bits));
}

// Every letter inked on row r.
template <typename G, int r, size_t... L>
GLYPH_INLINE uint64_t lettersInked(const ByteBits::Round& bits, std::index_sequence<L...>) {
    return (~uint64_t{0} & ... & ~rowBlank<G, kInkedOnMiddleRows[L], r>(bits));
}
template <typename G, int r>
GLYPH_INLINE uint64_t lettersInked(const ByteBits::Round& bits) {
    return lettersInked<G, r>(bits, std::make_index_sequence<kInkedOnMiddleRows.size()>{});
}

// Every letter inked on the first four middle rows, for glyphs whose rows
// follow each other.
template <typename G, size_t... L>
GLYPH_INLINE uint64_t lettersInkedOnFourRows(const ByteBits::Round& bits, std::index_sequence<L...>) {
    constexpr int first = middleRows(G::height).first;
    return (~uint64_t{0} & ... & bits.template bits<ByteTest::FourInked, size_t(G::rowAt(kInkedOnMiddleRows[L], first))>());
}

// `lanes` narrowed to those whose letters are inked on every middle row,
// row after row while some lane is left.
template <typename G, size_t... R>
GLYPH_INLINE uint64_t middleInked(const ByteBits::Round& bits, uint64_t lanes, std::index_sequence<R...>) {
    constexpr int first = middleRows(G::height).first;
    ((lanes &= lettersInked<G, first + int(R)>(bits), lanes != 0) && ...);
    return lanes;
}

// The rest of glyphs G's look.
template <typename G>
GLYPH_INLINE uint64_t restOfLook(const ByteBits::Round& bits, uint64_t lanes) {
    constexpr int h = G::height;
    if constexpr (G::spaceRows > 1)
        lanes &= rowsBlank<G, kFirstLookSpace, 1>(bits, std::make_index_sequence<G::spaceRows - 1>{});
    if constexpr (upperHalfRows(h) > 1)
        lanes &= rowsBlank<G, kFirstLookComma, 1>(bits, std::make_index_sequence<upperHalfRows(h) - 1>{});
    constexpr RowSpan rows = middleRows(h);
    return middleInked<G>(bits, lanes, std::make_index_sequence<rows.last - rows.first + 1>{});
}
// The same out of the way of the code every round runs, for glyphs whose
// first rows pass in few rounds.
template <typename G>
__attribute__((noinline, cold)) uint64_t restOfLookApart(const ByteBits::Round& bits, uint64_t lanes) {
    return restOfLook<G>(bits, lanes);
}

// The first look of glyphs G in `lanes`: the space blank on its first
// rows, the comma on its upper half, the letters inked on the middle half.
// First the first row of the space and the comma, then the letters on one
// row; where rows follow each other, two letters on four rows, then the
// comma's first row and the other letters. Then the rest.
template <typename G>
GLYPH_INLINE uint64_t glyphLanes(const ByteBits::Round& bits, uint64_t lanes) {
    if constexpr (G::rowsFollowEachOther) {
        // Two letters' four rows tell most rounds; a run of zeros long
        // enough for the space mostly holds a blank comma too.
        static_assert(kInkedOnMiddleRows.size() == 8);
        lanes &= lettersInkedOnFourRows<G>(bits, std::index_sequence<0, 1>{});
        if (!lanes) [[likely]]
            return 0;
        lanes &= rowBlank<G, kFirstLookComma, 0>(bits) &
                 lettersInkedOnFourRows<G>(bits, std::index_sequence<2, 3, 4, 5, 6, 7>{});
    } else {
        if constexpr (G::spaceRows > 0) lanes &= rowBlank<G, kFirstLookSpace, 0>(bits);
        lanes &= rowBlank<G, kFirstLookComma, 0>(bits);
        if (!lanes) [[likely]]
            return 0;  // most rounds of data without zeros
        lanes &= lettersInked<G, G::probeRow>(bits);
    }
    if (!lanes) [[likely]]
        return 0;
    return G::restApart ? restOfLookApart<G>(bits, lanes) : restOfLook<G>(bits, lanes);
}

// ---- TOS kinds ----

template <size_t K>
GLYPH_INLINE uint64_t tosLanes(const ByteBits::Round& bits) {
    return glyphLanes<TosGlyphs<K>>(bits, ~uint64_t{0});
}

// ---- fonts stored glyph after glyph ----

// Lanes whose bytes [from, to) are zero: pairs, and a last byte alone.
template <int from, int to>
GLYPH_INLINE uint64_t zeroRun(const ByteBits::Round& bits) {
    if constexpr (to - from >= 2)
        return bits.template bits<ByteTest::PairZero, size_t(from)>() & zeroRun<from + 2, to>(bits);
    else if constexpr (to - from == 1)
        return bits.template bits<ByteTest::Zero, size_t(from)>();
    else
        return ~uint64_t{0};
}

// The cells in order of their glyphs' size: the lanes whose space is blank
// are narrowed from one cell's glyph to the next's, as long as some lane is
// left. Cell C's lanes go to cells[C] and into `any`; whether a larger cell
// may follow.
template <size_t C>
GLYPH_INLINE bool addCellLanes(const ByteBits::Round& bits, uint64_t& spaceBlank, uint64_t* cells, size_t& reached,
                               uint64_t& any) {
    constexpr int counted = C == 0 ? 0 : glyphBytesOf(kGlyphAfterGlyphCells[C - 1]);
    constexpr int glyphBytes = glyphBytesOf(kGlyphAfterGlyphCells[C]);
    static_assert(glyphBytes >= counted, "cells in order of size");
    spaceBlank &= zeroRun<counted, glyphBytes>(bits);
    if (!spaceBlank) return false;
    const uint64_t lanes = glyphLanes<CellGlyphs<C>>(bits, spaceBlank);
    cells[C] = lanes;
    any |= lanes;
    reached = C + 1;
    return true;
}

// Every cell's lanes to cells[]; their union. The cells are read only
// when the union is not empty, so the rest are cleared only then.
template <size_t... C>
GLYPH_INLINE uint64_t spaceLanes(const ByteBits::Round& bits, uint64_t* cells, std::index_sequence<C...>) {
    uint64_t spaceBlank = ~uint64_t{0}, any = 0;
    size_t reached = 0;
    (addCellLanes<C>(bits, spaceBlank, cells, reached, any) && ...);
    if (any) std::fill(cells + reached, cells + sizeof...(C), uint64_t{0});
    return any;
}

// ---- GEM headers ----

// mayBeGemHeader's look, wider: in one byte order the high bytes of the
// first and last character zero, sixteen characters or more, the high bytes
// of form height and point size below 4; four fields not zero, and no
// control character starting the face name.
GLYPH_INLINE uint64_t gemLanes(const ByteBits::Round& bits) {
    using T = ByteTest;
    const uint64_t charsSmall = (bits.template bits<T::Zero, kGemFirstCharAt + 1>() & bits.template bits<T::Zero, kGemLastCharAt + 1>()) |
                                (bits.template bits<T::Zero, kGemFirstCharAt>() & bits.template bits<T::Zero, kGemLastCharAt>());
    if (!charsSmall) return 0;  // most rounds of data without zeros
    static_assert(kGemLastCharAt == kGemFirstCharAt + 2, "SpanOfSixteen compares bytes two apart");
    const uint64_t intel = bits.template bits<T::Zero, kGemFirstCharAt + 1>() & bits.template bits<T::Zero, kGemLastCharAt + 1>() &
                           bits.template bits<T::SpanOfSixteen, kGemFirstCharAt>() &
                           bits.template bits<T::BelowFour, kGemFormHeightAt + 1>() & bits.template bits<T::BelowFour, kGemPointSizeAt + 1>();
    const uint64_t motorola = bits.template bits<T::Zero, kGemFirstCharAt>() & bits.template bits<T::Zero, kGemLastCharAt>() &
                              bits.template bits<T::SpanOfSixteen, kGemFirstCharAt + 1>() &
                              bits.template bits<T::BelowFour, kGemFormHeightAt>() & bits.template bits<T::BelowFour, kGemPointSizeAt>();
    const uint64_t present = ~bits.template bits<T::PairZero, kGemFormHeightAt>() & ~bits.template bits<T::PairZero, kGemPointSizeAt>() &
                             ~bits.template bits<T::PairZero, kGemFormWidthAt>() & ~bits.template bits<T::PairZero, kGemMaxCharWidthAt>();
    // nameStartsWithControl: a first character that is a control one, or a
    // second one after a first (zero ends the name).
    const uint64_t named = ~bits.template bits<T::Zero, kGemFaceNameAt>();
    const uint64_t badName = named & (bits.template bits<T::Control, kGemFaceNameAt>() |
                                      (~bits.template bits<T::Zero, kGemFaceNameAt + 1>() & bits.template bits<T::Control, kGemFaceNameAt + 1>()));
    return present & (intel | motorola) & ~badName;
}

// ---- how far the looks read ----

template <typename G>
constexpr int glyphsReach() {
    return G::rowAt('l', middleRows(G::height).last) + (G::test == ByteTest::PairZero ? 2 : 1) + 3;
}
template <size_t... K>
constexpr int tosReach(std::index_sequence<K...>) {
    return std::max({glyphsReach<TosGlyphs<K>>()...});
}
template <size_t... C>
constexpr int cellReach(std::index_sequence<C...>) {
    return std::max({glyphsReach<CellGlyphs<C>>()..., glyphBytesOf(kGlyphAfterGlyphCells.back())});
}
static_assert(*std::max_element(kInkedOnMiddleRows.begin(), kInkedOnMiddleRows.end()) == 'l',
              "the letter read furthest from a font's start");
static_assert(std::max({tosReach(std::make_index_sequence<kFontKinds.size()>{}),
                        cellReach(std::make_index_sequence<kGlyphAfterGlyphCells.size()>{}), int(kGemHeaderBytes)}) +
                      1 <=
                  int(kRoundReach),
              "a round's reach holds every byte its looks read");

// The look at one round, for what is `wanted` (everything, when that is
// known when this is compiled); whether any lane passes.
template <bool kEverythingWanted>
GLYPH_INLINE bool lookAtRound(const ByteBits::Round& bits, CandidateMask wanted, RoundMasks& m) {
    if constexpr (kEverythingWanted) wanted = kEverything;
    // Into locals first: 8x8 and 8x16 ask the same first rows.
    const uint64_t kind0 = (wanted & 1) ? tosLanes<0>(bits) : 0, kind1 = (wanted & 2) ? tosLanes<1>(bits) : 0;
    const uint64_t kind2 = (wanted & 4) ? tosLanes<2>(bits) : 0, kind3 = (wanted & 8) ? tosLanes<3>(bits) : 0;
    const uint64_t gem = (wanted & kMayBeGemHeader) ? gemLanes(bits) : 0;
    m.kind[0] = kind0, m.kind[1] = kind1, m.kind[2] = kind2, m.kind[3] = kind3;
    m.gem = gem;
    m.marked = (wanted & (kMayBePsfHeader | kAnySignature | kMayBeStream)) ? bits.marks() : 0;
    m.space = (wanted & kMayBeGlyphSpace)
                  ? spaceLanes(bits, m.cell, std::make_index_sequence<kGlyphAfterGlyphCells.size()>{})
                  : 0;
    return m.all() != 0;
}

template <bool kEverythingWanted>
size_t nextRound(const ByteBits& bits, size_t round, size_t end, CandidateMask wanted, RoundMasks& masks) {
    size_t ink = 0;  // the first byte that is not zero from the last place asked on
    for (; round < end; round += 64) {
        // Everything looked for needs a byte that is not zero within
        // kRoundReach of its offset: in a longer run of zeros nothing
        // starts.
        if (ink < round) ink = bits.nextNonZero(round);
        if (ink >= round + 64 + kRoundReach) {
            round += (ink - kRoundReach - 64 - round) / 64 * 64;
            continue;
        }
        if (lookAtRound<kEverythingWanted>(bits.round(round), wanted, masks)) return round;
    }
    return end;
}

}  // namespace

size_t nextRoundWithLanes(const ByteBits& bits, size_t round, size_t end, CandidateMask wanted, RoundMasks& masks) {
    return wanted == kEverything ? nextRound<true>(bits, round, end, wanted, masks)
                                 : nextRound<false>(bits, round, end, wanted, masks);
}

}  // namespace glyph
