// ByteBits' maps (finder/bytebits.h) made on the vector units of x86
// processors: thirty-two bytes at a time with AVX2, sixty-four with
// AVX-512.

#include "finder/bytebits.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

namespace glyph {

namespace {

#define GLYPH_AVX2 __attribute__((target("avx2"), always_inline)) inline

GLYPH_AVX2 __m256i load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
GLYPH_AVX2 __m256i equals(__m256i v, uint8_t value) { return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(char(value))); }
GLYPH_AVX2 uint64_t bitsOf(__m256i v) { return uint32_t(_mm256_movemask_epi8(v)); }

GLYPH_AVX2 __m256i table(const std::array<uint8_t, 16>& halves) {
    const __m128i lane = _mm_loadu_si128(reinterpret_cast<const __m128i*>(halves.data()));
    return _mm256_broadcastsi128_si256(lane);
}

// The classes of 32 bytes by a nibble table (finder/bytebits.h).
GLYPH_AVX2 __m256i classesOf(__m256i v, const NibbleTable& nibbles) {
    const __m256i lowHalf = _mm256_set1_epi8(0x0F);
    const __m256i low = _mm256_shuffle_epi8(table(nibbles.low), _mm256_and_si256(v, lowHalf));
    const __m256i high = _mm256_shuffle_epi8(table(nibbles.high), _mm256_and_si256(_mm256_srli_epi16(v, 4), lowHalf));
    return _mm256_and_si256(low, high);
}

// The marks of the 32 offsets from `at`.
GLYPH_AVX2 uint64_t marksAt(const uint8_t* at) {
    const __m256i shared = _mm256_and_si256(classesOf(load(at), kStreamMarkTables.first),
                                            classesOf(load(at + 1), kStreamMarkTables.second));
    __m256i any = _mm256_xor_si256(_mm256_cmpeq_epi8(shared, _mm256_setzero_si256()), _mm256_set1_epi8(-1));
    for (const MarkPair& pair : kMarkPairs)
        any = _mm256_or_si256(any, _mm256_and_si256(equals(load(at + pair.distance), pair.first),
                                                     equals(load(at + pair.distance + 1), pair.second)));
    return bitsOf(any);
}

}  // namespace

__attribute__((target("avx2"))) void makeByteWordsAvx2(const uint8_t* bytes, size_t words, const MadeWords& out) {
    const __m256i topSix = _mm256_set1_epi8(char(0xFC)), none = _mm256_setzero_si256();
    const __m256i space = _mm256_set1_epi8(0x20), del = _mm256_set1_epi8(0x7F);
    const __m256i span = _mm256_set1_epi8(char(kFewestGemGlyphs - 1)), highestFirst = _mm256_set1_epi8(char(255 - (kFewestGemGlyphs - 1)));
    // Each test of 32 bytes from `at`, as bits.
    auto zero = [&](__m256i v) __attribute__((target("avx2"))) { return bitsOf(_mm256_cmpeq_epi8(v, none)); };
    auto belowFour = [&](__m256i v) __attribute__((target("avx2"))) { return bitsOf(_mm256_cmpeq_epi8(_mm256_and_si256(v, topSix), none)); };
    auto control = [&](__m256i v) __attribute__((target("avx2"))) {
        const __m256i below = _mm256_andnot_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(v, space), v), _mm256_set1_epi8(-1));
        return bitsOf(_mm256_or_si256(below, _mm256_cmpeq_epi8(v, del)));
    };
    auto spans = [&](const uint8_t* at) __attribute__((target("avx2"))) {
        const __m256i first = load(at), last = load(at + 2);
        const __m256i reaches = _mm256_cmpeq_epi8(_mm256_max_epu8(last, _mm256_adds_epu8(first, span)), last);
        const __m256i fits = _mm256_cmpeq_epi8(_mm256_min_epu8(first, highestFirst), first);
        return bitsOf(_mm256_and_si256(reaches, fits));
    };
    for (size_t w = 0; w < words; ++w) {
        const uint8_t* at = bytes + w * 64;
        const __m256i low = load(at), high = load(at + 32);
        out.zero[w] = zero(low) | zero(high) << 32;
        out.belowFour[w] = belowFour(low) | belowFour(high) << 32;
        out.control[w] = control(low) | control(high) << 32;
        out.spanOfSixteen[w] = spans(at) | spans(at + 32) << 32;
        out.marks[w] = marksAt(at) | marksAt(at + 32) << 32;
    }
}

__attribute__((target("avx512bw"))) void makeByteWordsAvx512(const uint8_t* bytes, size_t words, const MadeWords& out) {
    const __m512i topSix = _mm512_set1_epi8(char(0xFC)), space = _mm512_set1_epi8(0x20), del = _mm512_set1_epi8(0x7F);
    const __m512i span = _mm512_set1_epi8(char(kFewestGemGlyphs - 1)), highestFirst = _mm512_set1_epi8(char(255 - (kFewestGemGlyphs - 1)));
    for (size_t w = 0; w < words; ++w) {
        const uint8_t* at = bytes + w * 64;
        const __m512i v = _mm512_loadu_si512(at), last = _mm512_loadu_si512(at + 2);
        out.zero[w] = _mm512_testn_epi8_mask(v, v);
        out.belowFour[w] = _mm512_testn_epi8_mask(v, topSix);
        out.control[w] = _mm512_cmplt_epu8_mask(v, space) | _mm512_cmpeq_epi8_mask(v, del);
        out.spanOfSixteen[w] = _mm512_mask_cmpge_epu8_mask(_mm512_cmple_epu8_mask(v, highestFirst), last, _mm512_adds_epu8(v, span));
        const __m512i lowHalf = _mm512_set1_epi8(0x0F);
        auto classesOf = [&](__m512i bytes, const NibbleTable& nibbles) __attribute__((target("avx512bw"))) {
            const __m512i low = _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(nibbles.low.data())));
            const __m512i high = _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(nibbles.high.data())));
            return _mm512_and_si512(_mm512_shuffle_epi8(low, _mm512_and_si512(bytes, lowHalf)),
                                    _mm512_shuffle_epi8(high, _mm512_and_si512(_mm512_srli_epi16(bytes, 4), lowHalf)));
        };
        __mmask64 any = _mm512_test_epi8_mask(classesOf(v, kStreamMarkTables.first),
                                              classesOf(_mm512_loadu_si512(at + 1), kStreamMarkTables.second));
        for (const MarkPair& pair : kMarkPairs) {
            const __mmask64 first =
                _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(at + pair.distance), _mm512_set1_epi8(char(pair.first)));
            any |= _mm512_mask_cmpeq_epi8_mask(first, _mm512_loadu_si512(at + pair.distance + 1),
                                               _mm512_set1_epi8(char(pair.second)));
        }
        out.marks[w] = any;
    }
}

}  // namespace glyph

#endif
