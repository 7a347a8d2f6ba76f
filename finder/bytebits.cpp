#include "finder/bytebits.h"

#include <algorithm>
#include <bit>

namespace glyph {

// The maps' words made on processors with AVX2 or AVX-512
// (finder/bytebitsvectors.cpp): 64 bytes from bytes + 64 w on to zero[w],
// belowFour[w] and marks[w].
void makeByteWordsAvx2(const uint8_t* bytes, size_t words, uint64_t* zero, uint64_t* belowFour, uint64_t* marks);
void makeByteWordsAvx512(const uint8_t* bytes, size_t words, uint64_t* zero, uint64_t* belowFour, uint64_t* marks);

namespace {

static_assert(std::all_of(kMarkPairs.begin(), kMarkPairs.end(),
                          [](const MarkPair& pair) { return pair.distance + 2 <= ByteBits::kMarkReach; }));

bool marked(const uint8_t* at) {
    return std::any_of(kMarkPairs.begin(), kMarkPairs.end(), [&](const MarkPair& pair) {
        return at[pair.distance] == pair.first && at[pair.distance + 1] == pair.second;
    });
}

// The way of making the maps that `make` asks for, as far as the
// processor has it.
ByteBits::Make makeHere(ByteBits::Make make) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool avx2 = __builtin_cpu_supports("avx2"), avx512 = __builtin_cpu_supports("avx512bw");
    if (make == ByteBits::Make::Widest) make = ByteBits::Make::Avx512;
    if (make == ByteBits::Make::Avx512 && !avx512) make = ByteBits::Make::Avx2;
    if (make == ByteBits::Make::Avx2 && !avx2) make = ByteBits::Make::Plain;
    return make;
#else
    return ByteBits::Make::Plain;
#endif
}

}  // namespace

void ByteBits::map(const uint8_t* bytes, size_t count, Make make) {
    count_ = count;
    words_ = (count + 63) / 64;
    storage_.resize(kTests * mapWords());
    marks_.resize(words_);
    uint64_t* zero = map(ByteTest::Zero);
    uint64_t* belowFour = map(ByteTest::BelowFour);
    uint64_t* pairs = map(ByteTest::PairZero);
    for (size_t test = 0; test < kTests; ++test) map(ByteTest(test))[words_] = map(ByteTest(test))[words_ + 1] = 0;
    makeWords(bytes, count / 64, make);
    // The last bytes, fewer than 64, one at a time.
    if (count % 64) zero[count / 64] = belowFour[count / 64] = marks_[count / 64] = 0;
    for (size_t i = count / 64 * 64; i < count; ++i) {
        const uint64_t bit = uint64_t{1} << (i % 64);
        if (bytes[i] == 0) zero[i / 64] |= bit;
        if (bytes[i] < 4) belowFour[i / 64] |= bit;
        if (marked(bytes + i)) marks_[i / 64] |= bit;
    }
    // Bits i and i + 1 of the zero map both set; bits i to i + 3 clear.
    uint64_t* fourInked = map(ByteTest::FourInked);
    for (size_t w = 0; w < words_; ++w) {
        pairs[w] = zero[w] & (zero[w] >> 1 | zero[w + 1] << 63);
        using Wide = unsigned __int128;
        const Wide inked = ~(Wide{zero[w + 1]} << 64 | zero[w]);
        fourInked[w] = uint64_t(inked & inked >> 1 & inked >> 2 & inked >> 3);
    }
}

void ByteBits::makeWords(const uint8_t* bytes, size_t words, Make make) {
    uint64_t* zero = map(ByteTest::Zero);
    uint64_t* belowFour = map(ByteTest::BelowFour);
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    switch (makeHere(make)) {
    case Make::Avx512: return makeByteWordsAvx512(bytes, words, zero, belowFour, marks_.data());
    case Make::Avx2: return makeByteWordsAvx2(bytes, words, zero, belowFour, marks_.data());
    default: break;
    }
#else
    (void)make;
#endif
    for (size_t w = 0; w < words; ++w) {
        uint64_t z = 0, low = 0, m = 0;
        for (size_t i = 0; i < 64; ++i) {
            const uint8_t* at = bytes + w * 64 + i;
            z |= uint64_t{*at == 0} << i;
            low |= uint64_t{*at < 4} << i;
            m |= uint64_t{marked(at)} << i;
        }
        zero[w] = z, belowFour[w] = low, marks_[w] = m;
    }
}

size_t ByteBits::nextNonZeroInWords(size_t w) const {
    const uint64_t* zero = map(ByteTest::Zero);
    for (; w < words_; ++w)
        if (zero[w] != ~uint64_t{0}) return std::min(count_, w * 64 + size_t(std::countr_one(zero[w])));
    return count_;
}

}  // namespace glyph
