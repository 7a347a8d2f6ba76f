#include "finder/prefilter.h"

#include <array>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "finder/firstlook.h"
#include "finder/gemheader.h"
#include "finder/psfheader.h"
#include "font/layout.h"
#include "font/fontkind.h"
#include "font/signature.h"

namespace glyph {

namespace {

constexpr int kSpace = kFirstLookSpace;
constexpr int kLookedAtRows = 8;

// The TOS kinds' first look reads the space's first eight scan lines, the
// comma's upper half and the middle half of the letters'.
bool firstLookAt(const FontKind& kind, const uint8_t* font) {
    const int h = kind.layout.height;
    for (int r = 0; r < kLookedAtRows && r < h; ++r)
        if (glyphRow(kind.layout, font, kSpace, r)) return false;
    for (int r = 0; r < upperHalfRows(h); ++r)
        if (glyphRow(kind.layout, font, kFirstLookComma, r)) return false;
    const RowSpan rows = middleRows(h);
    for (int letter : kInkedOnMiddleRows)
        for (int r = rows.first; r <= rows.last; ++r)
            if (!glyphRow(kind.layout, font, letter, r)) return false;
    return true;
}

using Lanes = uint8_t __attribute__((vector_size(16)));

// Each kind's signature and the two bytes from its first non-zero one on,
// which the vector tests look for before the whole is compared.
struct SignatureAnchor {
    std::vector<uint8_t> bytes;
    int at;
    uint8_t first, second;
};
const std::array<SignatureAnchor, 4>& signatureAnchors() {
    static const std::array<SignatureAnchor, 4> anchors = [] {
        std::array<SignatureAnchor, 4> a;
        for (size_t k = 0; k < a.size(); ++k) {
            a[k].bytes = GetSignatureBySize(kFontKinds[k].layout.height);
            size_t i = 0;
            while (i + 2 < a[k].bytes.size() && a[k].bytes[i] == 0) ++i;
            a[k].at = int(i);
            a[k].first = a[k].bytes[i];
            a[k].second = a[k].bytes[i + 1];
        }
        return a;
    }();
    return anchors;
}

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
        blank &= (load(block + r * kind.layout.bytesPerRow + byteInLine) & mask) == 0;
    return blank;
}


// The bytes and bits of glyph c's row within a scan line, for glyphs that
// do not straddle bytes (every glyph the first look reads).
struct GlyphBytes {
    int first, count;
    uint8_t mask;  // of the first byte when count is 1
};
constexpr GlyphBytes glyphBytes(const FontKind& kind, int c) {
    const int bit = c * kind.layout.width;
    if (kind.layout.width >= 8) return {bit / 8, kind.layout.width / 8, 0xFF};
    return {bit / 8, 1, static_cast<uint8_t>((0xFF >> (bit % 8)) & (0xFF << (8 - bit % 8 - kind.layout.width)))};
}

uint32_t kindLanes(const uint8_t* block, const FontKind& kind) {
    const int h = kind.layout.height;
    const GlyphBytes space = glyphBytes(kind, kSpace);
    Lanes pass = blankAcross(block, kind, space.first, space.mask, std::min(h, kLookedAtRows));
    for (int k = 1; k < space.count && anyLane(pass); ++k)
        pass &= blankAcross(block, kind, space.first + k, 0xFF, std::min(h, kLookedAtRows));
    const GlyphBytes comma = glyphBytes(kind, kFirstLookComma);
    for (int k = 0; k < comma.count && anyLane(pass); ++k)
        pass &= blankAcross(block, kind, comma.first + k, k == 0 ? comma.mask : 0xFF, upperHalfRows(h));
    const RowSpan rows = middleRows(h);
    for (int letter : kInkedOnMiddleRows)
        for (int r = rows.first; r <= rows.last && anyLane(pass); ++r) {
            const GlyphBytes g = glyphBytes(kind, letter);
            const uint8_t* line = block + r * kind.layout.bytesPerRow;
            Lanes ink = load(line + g.first) & g.mask;
            for (int k = 1; k < g.count; ++k) ink |= load(line + g.first + k);
            pass &= ink != 0;
        }
    return laneBits(pass);
}

// Lanes whose offset starts the first two bytes of a PSF1 or PSF2 magic.
Lanes psfMagicLanes(const uint8_t* b) {
    const Lanes first = load(b), second = load(b + 1);
    return ((first == 0x36) & (second == 0x04)) | ((first == 0x72) & (second == 0xB5));
}

// Lanes whose offset starts the smallest searched glyph's worth of zeros.
Lanes spaceLanes(const uint8_t* b) {
    Lanes bytes = load(b);
    for (int i = 1; i < glyphBytesOf(kGlyphAfterGlyphCells[0]); ++i) bytes |= load(b + i);
    return bytes == 0;
}

Lanes anyInk(const uint8_t* p, int bytes) {
    Lanes bits = load(p);
    for (int i = 1; i < bytes; ++i) bits |= load(p + i);
    return bits != 0;
}

// spaceCellsAt's look for sixteen offsets and every cell at once, but for
// the file's end: the zeros of the space are counted on from the smallest
// cell's to the largest, as far as some lane still has them.
Lanes spaceCellLanes(const uint8_t* b) {
    Lanes bytes = {}, pass = {};
    int counted = 0;
    for (const Cell& cell : kGlyphAfterGlyphCells) {
        const int glyphBytes = glyphBytesOf(cell), rowBytes = (cell.width + 7) / 8;
        for (; counted < glyphBytes; ++counted) bytes |= load(b + counted);
        Lanes lanes = bytes == 0;
        if (!anyLane(lanes)) break;
        lanes &= ~anyInk(b + bytesFromSpace(cell, kFirstLookComma), upperHalfRows(cell.height) * rowBytes);
        const RowSpan rows = middleRows(cell.height);
        for (int letter : kInkedOnMiddleRows)
            for (int r = rows.first; r <= rows.last && anyLane(lanes); ++r)
                lanes &= anyInk(b + bytesFromSpace(cell, letter) + r * rowBytes, rowBytes);
        pass |= lanes;
    }
    return pass;
}

}  // namespace

CandidateMask candidateMaskAt(const uint8_t* data, size_t size, size_t at, CandidateMask wanted) {
    CandidateMask mask = 0;
    for (unsigned k = 0; k < kFontKinds.size(); ++k) {
        if (!(wanted >> k & 1)) continue;
        const FontKind& kind = kFontKinds[k];
        const size_t length = size_t(kind.layout.height) * size_t(kind.layout.bytesPerRow);
        if (length <= size - at && at <= size && firstLookAt(kind, data + at)) mask |= 1u << k;
    }
    if ((wanted & kMayBeGemHeader) && at <= size && kGemHeaderBytes <= size - at && mayBeGemHeader(data + at))
        mask |= kMayBeGemHeader;
    if ((wanted & kMayBePsfHeader) && at <= size && kPsf1HeaderBytes <= size - at && mayBePsfHeader(data + at))
        mask |= kMayBePsfHeader;
    const auto& anchors = signatureAnchors();
    for (size_t k = 0; k < anchors.size(); ++k) {
        if (!(wanted & signatureAt(k))) continue;
        const std::vector<uint8_t>& signature = anchors[k].bytes;
        if (at <= size && signature.size() <= size - at && std::memcmp(data + at, signature.data(), signature.size()) == 0)
            mask |= signatureAt(k);
    }
    return mask & wanted;
}

// The quickest test, sixteen offsets at a time: true when none of them can
// start anything `wanted`. Sixteen or eighteen bits of each kind's space, the zero
// high bytes of a header, two bytes of each signature: random bytes pass
// one offset in thousands, so most blocks stop here.
bool quietAt(const uint8_t* b, CandidateMask wanted) {
    Lanes any = {};
    if (wanted & 1) any |= ((load(b + 24) | load(b + 24 + 192) | load(b + 24 + 384)) & 0xFC) == 0;
    if (wanted & 6) any |= (load(b + 32) | load(b + 32 + 256)) == 0;
    if (wanted & 8) any |= (load(b + 64) | load(b + 65)) == 0;  // sixteen bits: one line is enough
    if (wanted & kMayBeGemHeader) any |= ((load(b + 37) | load(b + 39)) == 0) | ((load(b + 36) | load(b + 38)) == 0);
    if (wanted & kMayBeGlyphSpace) any |= spaceLanes(b) != 0;
    if (wanted & kMayBePsfHeader) any |= psfMagicLanes(b);
    for (size_t k = 0; k < 4; ++k) {
        if (!(wanted & signatureAt(k))) continue;
        const SignatureAnchor& a = signatureAnchors()[k];
        any |= (load(b + a.at) == a.first) & (load(b + a.at + 1) == a.second);
    }
    return !anyLane(any);
}

size_t skipQuietPortable(const uint8_t* data, size_t at, size_t limit, CandidateMask wanted) {
    while (at < limit && quietAt(data + at, wanted) && quietAt(data + at + 16, wanted)) at += 32;
    return at;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same thirty-two offsets at a time. A search for everything, the
// usual one, knows what it tests when it is compiled: no test of `wanted`
// in the loop.
template <bool kEverythingWanted>
__attribute__((target("avx2"))) size_t skipQuietAvx2(const uint8_t* data, size_t at, size_t limit,
                                                     CandidateMask wanted) {
    if constexpr (kEverythingWanted) wanted = kEverything;
    const __m256i zero = _mm256_setzero_si256(), low6 = _mm256_set1_epi8(char(0xFC));
    const auto& anchors = signatureAnchors();
    __m256i first[4], second[4];
    for (size_t k = 0; k < 4; ++k) {
        first[k] = _mm256_set1_epi8(char(anchors[k].first));
        second[k] = _mm256_set1_epi8(char(anchors[k].second));
    }
#define GLYPH_LOAD(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
#define GLYPH_ZERO(v) _mm256_cmpeq_epi8((v), zero)
    const bool six = wanted & 1, eight = wanted & 6, sixteen = wanted & 8, headers = wanted & kMayBeGemHeader;
    const bool spaces = wanted & kMayBeGlyphSpace, psf = wanted & kMayBePsfHeader;
    const __m256i psf1a = _mm256_set1_epi8(0x36), psf1b = _mm256_set1_epi8(0x04);
    const __m256i psf2a = _mm256_set1_epi8(0x72), psf2b = _mm256_set1_epi8(char(0xB5));
    const bool signatures = (wanted & (signatureAt(0) | signatureAt(1) | signatureAt(2) | signatureAt(3))) != 0;
    const int at0 = anchors[0].at, at1 = anchors[1].at, at2 = anchors[2].at, at3 = anchors[3].at;
    // The tests of thirty-two offsets from b, as one vector of lanes. (With
    // signatures the search looks for all four.)
    // The space's first and last byte in the smallest cell: enough for the
    // quick test, which random bytes and text hardly ever pass.
    auto spaceZeros = [&](const uint8_t* p) __attribute__((target("avx2"), always_inline)) {
        return GLYPH_ZERO(_mm256_or_si256(GLYPH_LOAD(p), GLYPH_LOAD(p + glyphBytesOf(kGlyphAfterGlyphCells[0]) - 1)));
    };
    auto psfMagic = [&](const uint8_t* p) __attribute__((target("avx2"), always_inline)) {
        const __m256i first = GLYPH_LOAD(p), second = GLYPH_LOAD(p + 1);
        return _mm256_or_si256(_mm256_and_si256(_mm256_cmpeq_epi8(first, psf1a), _mm256_cmpeq_epi8(second, psf1b)),
                               _mm256_and_si256(_mm256_cmpeq_epi8(first, psf2a), _mm256_cmpeq_epi8(second, psf2b)));
    };
    auto pair = [&](const uint8_t* p, size_t k) __attribute__((target("avx2"), always_inline)) {
        return _mm256_and_si256(_mm256_cmpeq_epi8(GLYPH_LOAD(p), first[k]), _mm256_cmpeq_epi8(GLYPH_LOAD(p + 1), second[k]));
    };
    auto test = [&](const uint8_t* b) __attribute__((target("avx2"), always_inline)) {
        __m256i any = zero;
        if (six) any = GLYPH_ZERO(_mm256_and_si256(_mm256_or_si256(GLYPH_LOAD(b + 24), GLYPH_LOAD(b + 216)), low6));
        if (eight) any = _mm256_or_si256(any, GLYPH_ZERO(_mm256_or_si256(GLYPH_LOAD(b + 32), GLYPH_LOAD(b + 288))));
        if (sixteen) any = _mm256_or_si256(any, GLYPH_ZERO(_mm256_or_si256(GLYPH_LOAD(b + 64), GLYPH_LOAD(b + 65))));
        if (headers)
            any = _mm256_or_si256(any, _mm256_or_si256(GLYPH_ZERO(_mm256_or_si256(GLYPH_LOAD(b + 37), GLYPH_LOAD(b + 39))),
                                                       GLYPH_ZERO(_mm256_or_si256(GLYPH_LOAD(b + 36), GLYPH_LOAD(b + 38)))));
        if (signatures)
            any = _mm256_or_si256(any, _mm256_or_si256(_mm256_or_si256(pair(b + at0, 0), pair(b + at1, 1)),
                                                       _mm256_or_si256(pair(b + at2, 2), pair(b + at3, 3))));
        if (spaces) any = _mm256_or_si256(any, spaceZeros(b));
        if (psf) any = _mm256_or_si256(any, psfMagic(b));
        return any;
    };
    // Blocks that pass, most often runs of zeros, are looked at again: a
    // font's space needs letters with ink beside it, a header a form height.
    // Glyph `c`'s bits in lines [from, to] of a TOS kind, ORed (`every`
    // false) or each line's tested on its own: lanes where they have ink.
    auto glyphInk = [&](__m256i lanes, const uint8_t* b, const FontKind& kind, int c, int from, int to, bool every)
        __attribute__((target("avx2"), always_inline)) {
        const GlyphBytes g = glyphBytes(kind, c);
        const __m256i mask = _mm256_set1_epi8(char(g.mask));
        __m256i any = zero;
        for (int r = from; r <= to && !_mm256_testz_si256(lanes, lanes); ++r) {
            const uint8_t* line = b + r * kind.layout.bytesPerRow + g.first;
            __m256i bits = _mm256_and_si256(GLYPH_LOAD(line), mask);
            for (int k = 1; k < g.count; ++k) bits = _mm256_or_si256(bits, GLYPH_LOAD(line + k));
            if (every) lanes = _mm256_andnot_si256(GLYPH_ZERO(bits), lanes);
            else any = _mm256_or_si256(any, bits);
        }
        return every ? lanes : _mm256_andnot_si256(GLYPH_ZERO(any), lanes);
    };
    // Whether any of `bytes` bytes from each lane's offset is not zero.
    auto anyInk = [&](const uint8_t* p, int bytes) __attribute__((target("avx2"), always_inline)) {
        __m256i bits = GLYPH_LOAD(p);
        for (int i = 1; i < bytes; ++i) bits = _mm256_or_si256(bits, GLYPH_LOAD(p + i));
        return _mm256_xor_si256(GLYPH_ZERO(bits), _mm256_set1_epi8(-1));
    };
    // spaceCellsAt's look, for every cell at once: the zeros of the space
    // are counted on from the smallest cell's to the largest, as far as
    // some lane still has them.
    auto spaceCellLanes = [&](const uint8_t* b) __attribute__((target("avx2"), always_inline)) {
        __m256i bytes = zero, pass = zero;
        int counted = 0;
        for (const Cell& cell : kGlyphAfterGlyphCells) {
            const int glyphBytes = glyphBytesOf(cell), rowBytes = (cell.width + 7) / 8;
            for (; counted < glyphBytes; ++counted) bytes = _mm256_or_si256(bytes, GLYPH_LOAD(b + counted));
            __m256i lanes = GLYPH_ZERO(bytes);
            if (_mm256_testz_si256(lanes, lanes)) break;
            lanes = _mm256_andnot_si256(
                anyInk(b + bytesFromSpace(cell, kFirstLookComma), upperHalfRows(cell.height) * rowBytes), lanes);
            const RowSpan rows = middleRows(cell.height);
            for (int letter : kInkedOnMiddleRows)
                for (int r = rows.first; r <= rows.last && !_mm256_testz_si256(lanes, lanes); ++r)
                    lanes = _mm256_and_si256(lanes, anyInk(b + bytesFromSpace(cell, letter) + r * rowBytes, rowBytes));
            pass = _mm256_or_si256(pass, lanes);
        }
        return pass;
    };
    // mayBeGemHeader's look.
    auto gemLanes = [&](const uint8_t* b) __attribute__((target("avx2"), always_inline)) {
        auto some = [&](int at) __attribute__((target("avx2"), always_inline)) {
            return _mm256_xor_si256(GLYPH_ZERO(_mm256_or_si256(GLYPH_LOAD(b + at), GLYPH_LOAD(b + at + 1))),
                                    _mm256_set1_epi8(-1));
        };
        // Unsigned a < b, a <= limit.
        auto below = [&](__m256i x, __m256i y) __attribute__((target("avx2"), always_inline)) {
            return _mm256_andnot_si256(_mm256_cmpeq_epi8(x, y), _mm256_cmpeq_epi8(_mm256_max_epu8(x, y), y));
        };
        auto atMost = [&](__m256i x, int limit) __attribute__((target("avx2"), always_inline)) {
            return _mm256_cmpeq_epi8(_mm256_min_epu8(x, _mm256_set1_epi8(char(limit))), x);
        };
        const __m256i present = _mm256_and_si256(_mm256_and_si256(some(82), some(2)), _mm256_and_si256(some(80), some(50)));
        const __m256i b2 = GLYPH_LOAD(b + 2), b3 = GLYPH_LOAD(b + 3), b36 = GLYPH_LOAD(b + 36), b37 = GLYPH_LOAD(b + 37);
        const __m256i b38 = GLYPH_LOAD(b + 38), b39 = GLYPH_LOAD(b + 39), b82 = GLYPH_LOAD(b + 82), b83 = GLYPH_LOAD(b + 83);
        const __m256i intel = _mm256_and_si256(
            _mm256_and_si256(GLYPH_ZERO(_mm256_or_si256(b37, b39)), atMost(b83, 2)), _mm256_and_si256(below(b36, b38), atMost(b3, 3)));
        const __m256i motorola = _mm256_and_si256(
            _mm256_and_si256(GLYPH_ZERO(_mm256_or_si256(b36, b38)), atMost(b82, 2)), _mm256_and_si256(below(b37, b39), atMost(b2, 3)));
        return _mm256_and_si256(present, _mm256_or_si256(intel, motorola));
    };
    // The closer look, only for what the quick test let by, and only until
    // some lane passes: whether any of the thirty-two offsets passes.
    auto closer = [&](const uint8_t* b) __attribute__((target("avx2"), always_inline)) {
        auto some = [](__m256i lanes) __attribute__((target("avx2"), always_inline)) {
            return !_mm256_testz_si256(lanes, lanes);
        };
        // Signatures and PSF magic numbers are compared whole later; they
        // are rare.
        if (signatures && some(_mm256_or_si256(_mm256_or_si256(pair(b + at0, 0), pair(b + at1, 1)),
                                               _mm256_or_si256(pair(b + at2, 2), pair(b + at3, 3)))))
            return true;
        if (psf && some(psfMagic(b))) return true;
        for (unsigned k = 0; k < kFontKinds.size(); ++k) {
            if (!(wanted >> k & 1)) continue;
            const FontKind& kind = kFontKinds[k];
            const GlyphBytes space = glyphBytes(kind, kSpace);
            __m256i blank = zero;
            for (int r = 0; r < std::min(kind.layout.height, kLookedAtRows); ++r)
                for (int i = 0; i < space.count; ++i)
                    blank = _mm256_or_si256(blank, GLYPH_LOAD(b + r * kind.layout.bytesPerRow + space.first + i));
            if (k == 0) blank = _mm256_and_si256(blank, low6);
            const __m256i blankLanes = GLYPH_ZERO(blank);
            if (!some(blankLanes)) continue;
            const int h = kind.layout.height;
            __m256i lanes = _mm256_andnot_si256(
                glyphInk(blankLanes, b, kind, kFirstLookComma, 0, upperHalfRows(h) - 1, false), blankLanes);
            const RowSpan rows = middleRows(h);
            for (int letter : kInkedOnMiddleRows) lanes = glyphInk(lanes, b, kind, letter, rows.first, rows.last, true);
            if (some(lanes)) return true;
        }
        if (headers && some(gemLanes(b))) return true;
        return spaces && some(spaceZeros(b)) && some(spaceCellLanes(b));
    };
    // Everything looked for needs a byte that is not zero within
    // kBlockReach of its offset: in a longer run of zeros nothing starts.
    size_t inkAt = at;  // the first byte from here on that is not zero, or limit + kBlockReach
    auto nextInk = [&](size_t from) __attribute__((target("avx2"), always_inline)) {
        const size_t end = limit - 32 + kBlockReach;
        for (; from + 32 <= end; from += 32) {
            const __m256i bytes = GLYPH_LOAD(data + from);
            const uint32_t zeros = uint32_t(_mm256_movemask_epi8(GLYPH_ZERO(bytes)));
            if (zeros != 0xFFFFFFFFu) return from + size_t(std::countr_one(zeros));
        }
        for (; from < end; ++from)
            if (data[from]) return from;
        return end;
    };
    for (;;) {
        // Two blocks a round: one branch for sixty-four offsets.
        for (; at + 32 < limit; at += 64) {
            const __m256i any = _mm256_or_si256(test(data + at), test(data + at + 32));
            if (!_mm256_testz_si256(any, any)) break;
        }
        if (at >= limit) return at;
        if (inkAt < at) inkAt = nextInk(at);
        if (inkAt >= at + 64 + kBlockReach) {
            // Whole rounds, so that the blocks keep their places.
            at += (inkAt - kBlockReach - at) / 64 * 64;
            continue;
        }
        for (const size_t end = std::min(limit, at + 64); at < end; at += 32) {
            const __m256i any = test(data + at);
            if (_mm256_testz_si256(any, any)) continue;
            if (closer(data + at)) return at;
        }
    }
#undef GLYPH_ZERO
#undef GLYPH_LOAD
}
#endif

BlockMasks blockMasks(const uint8_t* block, CandidateMask wanted) {
    BlockMasks m{};
    if (quietAt(block, wanted)) return m;
    for (unsigned k = 0; k < kFontKinds.size(); ++k) {
        if (!(wanted >> k & 1)) continue;
        m.kind[k] = kindLanes(block, kFontKinds[k]);
    }
    if (wanted & kMayBeGemHeader) {
        const Lanes b36 = load(block + 36), b37 = load(block + 37), b38 = load(block + 38), b39 = load(block + 39);
        const Lanes b82 = load(block + 82), b83 = load(block + 83);
        const Lanes b2 = load(block + 2), b3 = load(block + 3);
        const Lanes some = ((b82 | b83) != 0) & ((b2 | b3) != 0) & ((load(block + 80) | load(block + 81)) != 0) &
                           ((load(block + 50) | load(block + 51)) != 0);
        const Lanes intel = (b37 == 0) & (b39 == 0) & (b83 < 3) & (b36 < b38) & (b3 < 4) & some;
        const Lanes motorola = (b36 == 0) & (b38 == 0) & (b82 < 3) & (b37 < b39) & (b2 < 4) & some;
        m.gem = laneBits(intel | motorola);
    }
    for (size_t k = 0; k < 4; ++k) {
        if (!(wanted & signatureAt(k))) continue;
        const SignatureAnchor& a = signatureAnchors()[k];
        m.signature |= laneBits((load(block + a.at) == a.first) & (load(block + a.at + 1) == a.second));
    }
    if (wanted & kMayBeGlyphSpace) m.space = laneBits(spaceCellLanes(block));
    if (wanted & kMayBePsfHeader) m.psf = laneBits(psfMagicLanes(block));
    return m;
}

size_t skipQuietBlocks(const uint8_t* data, size_t at, size_t limit, CandidateMask wanted) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        return wanted == kEverything ? skipQuietAvx2<true>(data, at, limit, wanted)
                                     : skipQuietAvx2<false>(data, at, limit, wanted);
#endif
    return skipQuietPortable(data, at, limit, wanted);
}

}  // namespace glyph
