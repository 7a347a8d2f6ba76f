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

// The marks of the 32 offsets from `at`.
GLYPH_AVX2 uint64_t marksAt(const uint8_t* at) {
    __m256i any = _mm256_setzero_si256();
    for (const MarkPair& pair : kMarkPairs)
        any = _mm256_or_si256(any, _mm256_and_si256(equals(load(at + pair.distance), pair.first),
                                                     equals(load(at + pair.distance + 1), pair.second)));
    return bitsOf(any);
}

}  // namespace

__attribute__((target("avx2"))) void makeByteWordsAvx2(const uint8_t* bytes, size_t words, uint64_t* zero,
                                                       uint64_t* belowFour, uint64_t* marks) {
    const __m256i topSix = _mm256_set1_epi8(char(0xFC)), none = _mm256_setzero_si256();
    for (size_t w = 0; w < words; ++w) {
        const uint8_t* at = bytes + w * 64;
        const __m256i low = load(at), high = load(at + 32);
        zero[w] = bitsOf(_mm256_cmpeq_epi8(low, none)) | bitsOf(_mm256_cmpeq_epi8(high, none)) << 32;
        belowFour[w] = bitsOf(_mm256_cmpeq_epi8(_mm256_and_si256(low, topSix), none)) |
                       bitsOf(_mm256_cmpeq_epi8(_mm256_and_si256(high, topSix), none)) << 32;
        marks[w] = marksAt(at) | marksAt(at + 32) << 32;
    }
}

__attribute__((target("avx512bw"))) void makeByteWordsAvx512(const uint8_t* bytes, size_t words, uint64_t* zero,
                                                            uint64_t* belowFour, uint64_t* marks) {
    const __m512i topSix = _mm512_set1_epi8(char(0xFC));
    for (size_t w = 0; w < words; ++w) {
        const uint8_t* at = bytes + w * 64;
        const __m512i v = _mm512_loadu_si512(at);
        zero[w] = _mm512_testn_epi8_mask(v, v);
        belowFour[w] = _mm512_testn_epi8_mask(v, topSix);
        __mmask64 any = 0;
        for (const MarkPair& pair : kMarkPairs) {
            const __mmask64 first =
                _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(at + pair.distance), _mm512_set1_epi8(char(pair.first)));
            any |= _mm512_mask_cmpeq_epi8_mask(first, _mm512_loadu_si512(at + pair.distance + 1),
                                               _mm512_set1_epi8(char(pair.second)));
        }
        marks[w] = any;
    }
}

}  // namespace glyph

#endif
