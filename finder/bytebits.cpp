#include "finder/bytebits.h"

#include <algorithm>
#include <bit>

namespace glyph {

// The maps' words made on processors with AVX2 or AVX-512
// (finder/bytebitsvectors.cpp): 64 bytes from bytes + 64 w on to word w of
// each map.
void makeByteWordsAvx2(const uint8_t* bytes, size_t words, const MadeWords& out);
void makeByteWordsAvx512(const uint8_t* bytes, size_t words, const MadeWords& out);

namespace {

static_assert(size_t(ByteTest::SpanOfSixteen) + 1 == ByteBits::kMaps, "a map for every test");
static_assert(std::all_of(kMarkPairs.begin(), kMarkPairs.end(),
                          [](const MarkPair& pair) { return pair.distance + 2 <= ByteBits::kMarkReach; }));

bool marked(const uint8_t* at) {
    return streamMarkAt(at) || std::any_of(kMarkPairs.begin(), kMarkPairs.end(), [&](const MarkPair& pair) {
               return at[pair.distance] == pair.first && at[pair.distance + 1] == pair.second;
           });
}

// Each stream mark is marked, by the tables as by the pairs.
static_assert(std::all_of(kStreamMarks.begin(), kStreamMarks.end(), [](const StreamMark& mark) {
    return (kStreamMarkTables.first.classesOf(mark[0]) & kStreamMarkTables.second.classesOf(mark[1])) != 0;
}));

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

// Word w of each map made byte by byte from the `count` bytes (at most 64)
// from bytes + 64 w on; the bits past them clear.
void makeWordPlainly(const uint8_t* bytes, size_t w, size_t count, const MadeWords& out) {
    uint64_t zero = 0, low = 0, control = 0, span = 0, marks = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* at = bytes + w * 64 + i;
        zero |= uint64_t{*at == 0} << i;
        low |= uint64_t{*at < 4} << i;
        control |= uint64_t{isControlByte(*at)} << i;
        span |= uint64_t{spansSixteen(at)} << i;
        marks |= uint64_t{marked(at)} << i;
    }
    out.zero[w] = zero, out.belowFour[w] = low, out.control[w] = control, out.spanOfSixteen[w] = span, out.marks[w] = marks;
}

}  // namespace

void ByteBits::map(const uint8_t* bytes, size_t count, Make make) {
    count_ = count;
    words_ = (count + 63) / 64;
    storage_.resize(kMaps * mapWords());
    marks_.resize(words_);
    for (size_t test = 0; test < kMaps; ++test) map(ByteTest(test))[words_] = map(ByteTest(test))[words_ + 1] = 0;
    const MadeWords out{map(ByteTest::Zero), map(ByteTest::BelowFour), map(ByteTest::Control),
                        map(ByteTest::SpanOfSixteen), marks_.data()};
    makeWords(bytes, count / 64, make, out);
    if (count % 64) makeWordPlainly(bytes, count / 64, count % 64, out);  // the last bytes, fewer than 64
    // Bits i and i + 1 of the zero map both set; bits i to i + 3 clear.
    const uint64_t* zero = out.zero;
    uint64_t* pairs = map(ByteTest::PairZero);
    uint64_t* fourInked = map(ByteTest::FourInked);
    for (size_t w = 0; w < words_; ++w) {
        // The zero map from bit `shift` of word w on.
        auto zerosFrom = [&](unsigned shift) { return shift ? zero[w] >> shift | zero[w + 1] << (64 - shift) : zero[w]; };
        pairs[w] = zerosFrom(0) & zerosFrom(1);
        fourInked[w] = ~(zerosFrom(0) | zerosFrom(1) | zerosFrom(2) | zerosFrom(3));
    }
}

void ByteBits::makeWords(const uint8_t* bytes, size_t words, Make make, const MadeWords& out) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    switch (makeHere(make)) {
    case Make::Avx512: return makeByteWordsAvx512(bytes, words, out);
    case Make::Avx2: return makeByteWordsAvx2(bytes, words, out);
    default: break;
    }
#else
    (void)make;
#endif
    for (size_t w = 0; w < words; ++w) makeWordPlainly(bytes, w, 64, out);
}

size_t ByteBits::nextNonZeroInWords(size_t w) const {
    const uint64_t* zero = map(ByteTest::Zero);
    for (; w < words_; ++w)
        if (zero[w] != ~uint64_t{0}) return std::min(count_, w * 64 + size_t(std::countr_one(zero[w])));
    return count_;
}

}  // namespace glyph
