#pragma once
// A stretch of bytes as bit maps, one bit a byte, so that the first look
// (finder/prefilter.h) asks one question of sixty-four offsets with one
// 64-bit load: which bytes are zero, which are below 4 (a 6-pixel glyph's
// row is the top six bits of its byte), which start two zero bytes or four
// that are not (four rows of ink of a glyph 8 wide), which are control
// characters, where a GEM header's characters may span sixteen, and where a
// signature's, a PSF header's or a compressed stream's first bytes stand.
//
// A question about the byte `distance` bytes past each of 64 offsets is
// the 64 bits from offset + distance on: one load where they start a byte
// of the map, shifted when they do not.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "containers/streams/streamformat.h"
#include "finder/gemform.h"
#include "finder/psfheader.h"
#include "finder/tosbytes.h"

namespace glyph {

// Two bytes a mark stands for, `distance` bytes past the marked offset.
struct MarkPair {
    size_t distance;
    uint8_t first, second;
};
// Each kind's signature from its first byte that is not zero, and the
// first two bytes of each PSF magic number.
inline constexpr auto kMarkPairs = [] {
    std::array<MarkPair, kFontKinds.size() + 2> pairs{};
    for (size_t k = 0; k < kFontKinds.size(); ++k) {
        const size_t at = size_t(signatureAnchor(kFontKinds[k]));
        pairs[k] = {at, kFontKinds[k].signature[at], kFontKinds[k].signature[at + 1]};
    }
    pairs[kFontKinds.size()] = {0, kPsf1Magic[0], kPsf1Magic[1]};
    pairs[kFontKinds.size() + 1] = {0, kPsf2Magic[0], kPsf2Magic[1]};
    return pairs;
}();

// The first two bytes of the compressed streams' headers (kStreamMarks),
// as tables of a byte's low and high halves: bit c of
// first.low[b & 15] & first.high[b >> 4] is set when b is the first byte
// of the marks of class c (those that share it), and the same of `second`
// for their second bytes. A pair is marked when its bytes share a class:
// one table look-up a byte, however many formats there are. Of a class
// with several second bytes, the halves may pair up into a few more bytes
// than it has; the first look confirms each mark byte by byte.
struct NibbleTable {
    std::array<uint8_t, 16> low{}, high{};
    constexpr void add(uint8_t byte, unsigned c) {
        low[byte & 15] |= uint8_t(1u << c);
        high[byte >> 4] |= uint8_t(1u << c);
    }
    constexpr uint8_t classesOf(uint8_t byte) const { return low[byte & 15] & high[byte >> 4]; }
};
struct StreamMarkTables {
    NibbleTable first, second;
};
inline constexpr StreamMarkTables kStreamMarkTables = [] {
    StreamMarkTables tables;
    std::array<uint8_t, 8> classes{};
    size_t count = 0;
    for (const StreamMark& mark : kStreamMarks) {
        size_t c = 0;
        while (c < count && classes[c] != mark[0]) ++c;
        if (c == count) {
            if (count == classes.size()) throw "more first bytes than eight classes";
            classes[count++] = mark[0];
        }
        tables.first.add(mark[0], unsigned(c));
        tables.second.add(mark[1], unsigned(c));
    }
    return tables;
}();
inline bool streamMarkAt(const uint8_t* at) {
    return (kStreamMarkTables.first.classesOf(at[0]) & kStreamMarkTables.second.classesOf(at[1])) != 0;
}

enum class ByteTest {
    Zero,       // the byte is 0
    BelowFour,  // its top six bits are 0
    PairZero,   // it and the next byte are 0
    FourInked,  // it and the next three bytes are not 0
    Control,    // below 0x20, or 0x7F
    // The byte two on is kFewestGemGlyphs - 1 or more above it: a GEM
    // header's first and last character span enough characters.
    SpanOfSixteen,
};

// Where a maker of the maps (plain code, or vectors: finder/bytebitsvectors.cpp)
// puts the maps it makes byte by byte: word w of each for bytes 64 w to
// 64 w + 63. PairZero and FourInked are made from the zero map after them.
struct MadeWords {
    uint64_t* zero;
    uint64_t* belowFour;
    uint64_t* control;
    uint64_t* spanOfSixteen;
    uint64_t* marks;
};
// Two of the tests, byte by byte, as every maker makes them.
inline bool isControlByte(uint8_t byte) { return byte < 0x20 || byte == 0x7F; }
inline bool spansSixteen(const uint8_t* at) { return int{at[2]} >= int{at[0]} + kFewestGemGlyphs - 1; }

class ByteBits {
public:
    // How the maps are made: on the widest vectors the processor has, on
    // those named (tests ask for each; a processor without them makes them
    // in plain code), or in plain code.
    enum class Make { Widest, Avx512, Avx2, Plain };

    // Maps the `count` bytes from `bytes` on. Bytes up to kMarkReach past
    // them are read too (a mark looks at a signature's bytes up to there).
    void map(const uint8_t* bytes, size_t count, Make make = Make::Widest);
    static constexpr size_t kMarkReach = 64;

    static constexpr size_t kMaps = 6;  // one a ByteTest

    // The maps from one offset that is a multiple of 64 on.
    class Round {
    public:
        // Bit k set where byte k + `distance` from the round's offset
        // passes `test`. Those bytes, and the three after them that some
        // tests read, are mapped.
        template <ByteTest test, size_t distance>
        __attribute__((always_inline)) uint64_t bits() const {
#if defined(__SIZEOF_INT128__)
            if constexpr (std::endian::native == std::endian::little) {
                // The bits from any byte of the map on are the word loaded
                // there: one load, shifted by less than a byte.
                const uint8_t* at = reinterpret_cast<const uint8_t*>(maps_[size_t(test)]) + distance / 8;
                if constexpr (distance % 8 == 0) {
                    uint64_t word;
                    std::memcpy(&word, at, sizeof word);
                    return word;
                } else {
                    unsigned __int128 words;
                    std::memcpy(&words, at, sizeof words);
                    return uint64_t(words >> (distance % 8));
                }
            }
#endif
            const uint64_t* words = maps_[size_t(test)] + distance / 64;
            constexpr unsigned shift = distance % 64;
            if constexpr (shift == 0)
                return words[0];
            else
                return words[0] >> shift | words[1] << (64 - shift);
        }
        // Where a kind's signature or a PSF magic number may start: its
        // first two bytes that are not zero are there.
        uint64_t marks() const { return marks_; }

    private:
        friend class ByteBits;
        const uint64_t* maps_[kMaps];  // each at the round's first word
        uint64_t marks_;
    };
    __attribute__((always_inline)) Round round(size_t offset) const {
        Round r;
        for (size_t test = 0; test < kMaps; ++test)
            r.maps_[test] = map(ByteTest(test)) + offset / 64;
        r.marks_ = marks_[offset / 64];
        return r;
    }

    // The first byte from `offset` on that is not zero, or the count mapped
    // when there is none: where a search may skip to.
    size_t nextNonZero(size_t offset) const {
        if (offset < count_) {
            // Mostly within the word of `offset`: its bits from there on.
            const uint64_t zeros = map(ByteTest::Zero)[offset / 64] >> (offset % 64);
            const size_t ones = size_t(std::countr_one(zeros));
            if (ones < 64 - offset % 64) return std::min(count_, offset + ones);
        }
        return nextNonZeroInWords(offset / 64 + 1);
    }

private:
    // Each map has two words more, zero, for loads that reach past its end.
    size_t mapWords() const { return words_ + 2; }
    uint64_t* map(ByteTest test) { return storage_.data() + size_t(test) * mapWords(); }
    const uint64_t* map(ByteTest test) const { return storage_.data() + size_t(test) * mapWords(); }
    void makeWords(const uint8_t* bytes, size_t words, Make make, const MadeWords& out);
    // nextNonZero from the start of word `w` on.
    size_t nextNonZeroInWords(size_t w) const;

    size_t count_ = 0, words_ = 0;
    std::vector<uint64_t> storage_;  // every map's words
    std::vector<uint64_t> marks_;
};

}  // namespace glyph
