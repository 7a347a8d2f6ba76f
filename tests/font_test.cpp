/*
 * Checks the font code from the bottom up: the table of kinds, the finding of a glyph's row in raw
 * bytes, kind names, metrics measured from drawn letters, the search for signatures, and the hex
 * and escaping helpers. Most tests run a local table of cases through one function, with a trace
 * or message naming the case that failed. The signature searches are also held against
 * plainSignatureScan, a simple scan that serves as the reference for offsets, kinds and order. The
 * pseudo-random data comes from fixed seeds local to each test, so a failure repeats on the next
 * run and no test depends on another.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/errors.h"
#include "base/hextext.h"
#include "base/printable.h"
#include "font/fontkind.h"
#include "font/kindname.h"
#include "font/measuredmetrics.h"
#include "font/signature.h"
#include "testsupport/testfiles.h"

namespace glyph {
namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::plainSignatureScan;

// The table's fields depend on one another, so a new entry has to satisfy all of these at once.
// For a 6 pixel wide kind a row of 256 glyphs is 1536 bits, which gives 192 bytes.
TEST(FontKinds, TableMatchesLayoutRules) {
    for (const FontKind& kind : kFontKinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(kind.layout.bytesPerRow, (kind.layout.width * 256 + 7) / 8);
        EXPECT_EQ(GetCharWidth(kind.layout.height), kind.layout.width);
        // Compares addresses, not contents: the lookup must return the table's own entry, since
        // other code tells kinds apart by their place in kFontKinds.
        EXPECT_EQ(fontKindByName(kind.name), &kind);
        // The list texts use the multiplication sign, never the letter x.
        EXPECT_NE(kind.listText.find("\u00D7"), std::string_view::npos);
        // Only the part before the first space is tested for the letter x, so words later in the
        // text may contain one.
        std::string_view size = kind.listText.substr(0, kind.listText.find(' '));
        EXPECT_EQ(size.find('x'), std::string_view::npos);
    }
    // A height that belongs to no kind falls back to a width of 8 instead of failing.
    EXPECT_EQ(GetCharWidth(0), 8);
    EXPECT_EQ(GetCharWidth(7), 8);
    // Names are matched with their case, so a capital X finds nothing and the result is null.
    EXPECT_EQ(fontKindByName("8X8"), nullptr);
}

// Every reader finds a glyph's row through the layout: a table of layouts,
// glyphs and rows against the bytes that hold them.
TEST(Layouts, GlyphRowsComeFromTheirBytes) {
    Bytes bytes(70000);
    // i * 7 alone repeats every 256 bytes, so a reader that landed on the wrong 256-byte scan line
    // would still see the right value. Adding i / 256 makes bytes 256 apart differ: byte 0 holds 0
    // and byte 256 holds 1.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + i / 256);
    auto at = [&](size_t i) { return uint32_t(bytes[i]); };
    Layout gap16 = glyphAfterGlyphLayout(8, 16);
    Layout lsb = glyphAfterGlyphLayout(8, 8);
    lsb.bitOrder = BitOrder::LeftmostLow;
    struct Case {
        const char* what;
        Layout layout;
        int32_t glyph, row;
        uint32_t expected;
    };
    // The expected row is right-aligned, its rightmost pixel in bit 0. In the 6x6 lines, glyph 7
    // starts at bit 42, which is bit 2 of byte 5, so its row is the low six bits of that byte. A
    // 12 pixel row stored glyph after glyph sits at the left of its two bytes, so the pair is
    // shifted down by 4: glyph 3, row 4 starts at 3 * 20 + 8 = 68.
    const Case cases[] = {
        {"6x6: glyph 1 takes the last two bits of byte 0 and four of byte 1", scanLineLayout(6, 6), 1, 0,
         (at(0) & 3) << 4 | at(1) >> 4},
        {"6x6: every 3 bytes hold 4 glyphs", scanLineLayout(6, 6), 7, 2, at(2 * 192 + 5) & 0x3F},
        {"8x16: row r is scan line r", scanLineLayout(8, 16), 65, 3, at(3 * 256 + 65)},
        {"16x32: two bytes a glyph", scanLineLayout(16, 32), 255, 31, at(31 * 512 + 510) << 8 | at(31 * 512 + 511)},
        {"12 wide straddles three bytes", scanLineLayout(12, 4), 1, 1, (at(384 + 1) & 0xF) << 8 | at(384 + 2)},
        {"glyph after glyph: 16 bytes a glyph", gap16, 0x41, 5, at(0x41 * 16 + 5)},
        {"glyph after glyph, 12 wide: two bytes a row", glyphAfterGlyphLayout(12, 10), 3, 4,
         (at(3 * 20 + 8) << 8 | at(3 * 20 + 9)) >> 4},
        {"leftmost pixel in the lowest bit", lsb, 2, 1, uint32_t(layoutbits::kReversed[at(17)])},
        {"a GEM form's padded lines", scanLineLayout(8, 10, 3, 4), 2, 9, at(9 * 4 + 2)},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(glyphRow(t.layout, bytes.data(), t.glyph, t.row), t.expected);
        ASSERT_LE(t.layout.byteLength(), int64_t(bytes.size()));
    }
    EXPECT_EQ(layoutbits::kReversed[0x80], 0x01);
    // 0x35 is 00110101, which read backwards is 10101100, or 0xAC. Unlike 0x80 it has a mixed
    // pattern, so swapping only the halves of the byte would not pass.
    EXPECT_EQ(layoutbits::kReversed[0x35], 0xAC);
    // 256 glyphs of 16 bytes each. The line below counts the other arrangement, 6 scan lines of
    // 192 bytes.
    EXPECT_EQ(gap16.byteLength(), 4096);
    EXPECT_EQ(scanLineLayout(6, 6).byteLength(), 6 * 192);
}

// A kind's name says its whole layout, and every layout has one name.
TEST(KindNames, NameAndLayoutGoBothWays) {
    // Differs from the defaults in count, first code and bit order together, so its name has to
    // carry all three suffixes, in the order count, @first code, lsb.
    Layout low = glyphAfterGlyphLayout(8, 8, 96);
    low.firstCode = 32;
    low.bitOrder = BitOrder::LeftmostLow;
    struct Case {
        std::string_view name;
        Layout layout;
    };
    // Each name here is already in the shortest form, because the loop also turns the layout back
    // into a name and expects the same text. A longer spelling of the same layout would parse but
    // fail that second check.
    const Case cases[] = {
        {"8x16", kFontKinds[2].layout},
        {"16x32", kFontKinds[3].layout},
        {"8x14-glyphs", glyphAfterGlyphLayout(8, 14)},
        {"8x8-glyphs-128", glyphAfterGlyphLayout(8, 8, 128)},
        {"8x8-glyphs-96@32-lsb", low},
        {"12x10-glyphs", glyphAfterGlyphLayout(12, 10)},
        {"6x8-lines-128", scanLineLayout(6, 8, 128)},
        {"32x64-glyphs-4096", glyphAfterGlyphLayout(32, 64, 4096)},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        const ParsedKind parsed = parseKindName(t.name);
        // Has to stop the test here, because the lines below dereference the optional layout. The
        // parser's own explanation is printed on failure.
        ASSERT_TRUE(parsed.layout) << parsed.problem;
        EXPECT_EQ(*parsed.layout, t.layout);
        EXPECT_TRUE(layoutIsValid(*parsed.layout));
        EXPECT_EQ(kindName(t.layout), t.name);
    }
    // The TOS kinds' layouts spelled out are the TOS kinds, named as ever.
    EXPECT_EQ(kindName(*parseKindName("8x16-lines").layout), "8x16");
    // A count of 256 and a first code of 0 are the defaults, so kindName leaves both out.
    EXPECT_EQ(kindName(*parseKindName("8x8-glyphs-256@0").layout), "8x8-glyphs");
}

// A refused name yields no layout and a text saying which part was wrong. The parts are judged
// separately: 08x8 is not read as a cell at all because of its leading zero, while 0x8 is read as
// one and then refused for its width.
TEST(KindNames, WhatNamesNoKindSaysWhy) {
    struct Case {
        std::string_view name, problem;
    };
    // The count and the first code are limited together as well as singly: 96 is a fine count, but
    // 96 glyphs from 65500 would run to code 65595, past 65535. In the lsb case the count comes
    // after the bit order, so it is reported as unexpected text.
    const Case cases[] = {
        {"8x14", "say how the glyphs lie, as in 8x14-glyphs"},
        {"9x9", "say how the glyphs lie"},
        {"8X8", "a kind is 6x6, 8x8, 8x16, 16x32 or a cell"},
        {"", "a kind is"},
        {"x8-glyphs", "a kind is"},
        {"08x8-glyphs", "a kind is"},
        {"0x8-glyphs", "a cell is 1 to 32 pixels wide and 1 to 64 high"},
        {"8x65-glyphs", "a cell is 1 to 32"},
        {"8x8-rows", "the arrangement is lines or glyphs"},
        {"8x8-glyphs-0", "the glyph count is 1 to 4096"},
        {"8x8-glyphs-4097", "the glyph count"},
        {"8x8-glyphs-96@", "the glyph count"},
        {"8x8-glyphs-96@65500", "the glyph count"},
        {"8x8-glyphs-1@2@3", "the glyph count"},
        {"8x8-glyphs-lsb-128", "unexpected \"128\""},
        {"8x8-glyphs--", "the glyph count"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        const ParsedKind parsed = parseKindName(t.name);
        EXPECT_FALSE(parsed.layout);
        // Looks for a fragment, so the cases can quote just the part of the message that tells one
        // problem from another.
        EXPECT_NE(parsed.problem.find(t.problem), std::string::npos) << parsed.problem;
    }
}

// A font of `layout` whose glyphs for `letters` are a bar from row `top`
// to row `bottom`; every other glyph is blank.
void drawLetters(const Layout& layout, TFontSymbols& glyphs, std::string_view letters, int32_t top, int32_t bottom) {
    for (const char letter : letters) {
        // Turns a character code into a glyph index. An A, code 65, is glyph 33 in a font that
        // starts at 32, and -63 in one that starts at 128, where it is skipped by the check below.
        const int32_t glyph = int32_t(letter) - layout.firstCode;
        if (glyph < 0 || glyph >= layout.glyphCount) continue;
        // Both end rows are included, and one column in the middle of the cell is set. Rows are
        // not checked against the height, so the caller must pass rows that exist in the cell.
        for (int32_t row = top; row <= bottom; ++row) glyphs[size_t(glyph)][size_t(row)][size_t(layout.width / 2)] = 1;
    }
}

// Metrics of fonts no table knows come from their letters: the capitals'
// usual bottom is the baseline, odd letters (Q, J) and blank ones do not
// move it, and a font without what a measure needs falls back.
TEST(MeasuredMetrics, ComeFromTheLettersTheFontHas) {
    Layout from32 = glyphAfterGlyphLayout(8, 14, 96);
    from32.firstCode = 32;
    Layout from128 = glyphAfterGlyphLayout(8, 14, 128);
    from128.firstCode = 128;
    const std::string_view capitals = "ABCDEFGHIKLMNOPRSTUVWXYZ";  // without J and Q
    struct Case {
        const char* what;
        Layout layout;
        bool small, descenders, oddCapitals;
        FontMetrics expected;  // point size, top, ascent, half, descent, bottom
    };
    // With capitals in rows 2 to 10 of a 14 row cell the baseline is row 10. That gives top 10,
    // ascent 10 - 2 = 8, half 10 - 5 = 5 from the small letters, descent 12 - 10 = 2 and bottom 13
    // - 10 = 3. Without small letters half is two thirds of 8, rounded down to 5. The font from
    // 128 has all three flags set, yet stays blank because every letter's code is below 128.
    const Case cases[] = {
        {"every letter", glyphAfterGlyphLayout(8, 14), true, true, true, {9, 10, 8, 5, 2, 3}},
        {"96 glyphs from the space", from32, true, true, true, {9, 10, 8, 5, 2, 3}},
        {"capitals only: x-height two thirds up, descent to the cell's bottom", glyphAfterGlyphLayout(8, 14), false,
         false, false, {9, 10, 8, 5, 3, 3}},
        {"no capitals: the baseline an eighth up", from128, true, true, true, {9, 12, 10, 8, 1, 1}},
        {"a one-row cell without letters", glyphAfterGlyphLayout(1, 1), false, false, false, {1, 0, 0, 0, 0, 0}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        const Layout& layout = t.layout;
        // Indexed by glyph, then row, then column, and zero-filled, so each letter that is not
        // drawn counts as blank.
        TFontSymbols glyphs(size_t(layout.glyphCount),
                            TCharMatrix(size_t(layout.height), std::vector<uint8_t>(size_t(layout.width))));
        // The bars reach down to row 12, which a one-row cell does not have.
        if (layout.height > 1) {
            drawLetters(layout, glyphs, capitals, 2, 10);
            // Q ends one row and J two rows below the other capitals. They are outnumbered, so the
            // baseline must stay at row 10.
            if (t.oddCapitals) drawLetters(layout, glyphs, "Q", 2, 11), drawLetters(layout, glyphs, "J", 3, 12);
            if (t.small) drawLetters(layout, glyphs, "acemnorsuvwxz", 5, 10);
            if (t.descenders) drawLetters(layout, glyphs, "gpqy", 5, 12);
        }
        const FontMetrics m = measuredMetrics(layout, glyphs);
        // The baseline row itself is counted in neither top nor bottom, hence the 1: 10 + 3 + 1 =
        // 14.
        EXPECT_EQ(m.top + m.bottom + 1, layout.height);
        EXPECT_EQ((std::vector<int32_t>{m.pointSize, m.top, m.ascent, m.half, m.descent, m.bottom}),
                  (std::vector<int32_t>{t.expected.pointSize, t.expected.top, t.expected.ascent, t.expected.half,
                                        t.expected.descent, t.expected.bottom}));
    }
}

// Signatures are looked up by glyph height and differ in length: 4 bytes for heights 6 and 8, 30 +
// 9 = 39 for 16, and 61 + 3 = 64 for 32. A height without a signature gives an empty result, not
// an error.
TEST(Signatures, BytesPerKind) {
    Bytes tail16 = {0x11, 0x04, 0x00, 0x00, 0x00, 0x00, 0x18, 0x00, 0x38};
    Bytes sig16(30, 0);
    sig16.insert(sig16.end(), tail16.begin(), tail16.end());
    Bytes sig32(61, 0);
    sig32.insert(sig32.end(), {0xC0, 0x80, 0x30});

    EXPECT_EQ(GetSignatureBySize(6), (Bytes{0x00, 0x82, 0x04, 0x21}));
    EXPECT_EQ(GetSignatureBySize(8), (Bytes{0x00, 0x18, 0x3C, 0x18}));
    EXPECT_EQ(GetSignatureBySize(16), sig16);
    EXPECT_EQ(GetSignatureBySize(32), sig32);
    EXPECT_TRUE(GetSignatureBySize(0).empty());
    EXPECT_TRUE(GetSignatureBySize(12).empty());
}

TEST(Signatures, FindSignatureCases) {
    const Bytes sig8 = GetSignatureBySize(8);
    // Matches lie at 2 and 7. With 11 bytes and a 4 byte signature, 11 - 4 = 7 is also the last
    // offset where a match can start.
    Bytes twice = {1, 2, 0x00, 0x18, 0x3C, 0x18, 7, 0x00, 0x18, 0x3C, 0x18};
    Bytes almost = {0x00, 0x18, 0x3C, 0x19, 0x00, 0x18, 0x3C};  // a near miss, then a cut-off match
    struct Case {
        const char* what;
        Bytes data;
        Bytes signature;
        int32_t start;
        int32_t expected;
    };
    // The result is the lowest matching offset at or after start, counted from the beginning of
    // the data and not from start. A start beyond the last candidate is merely a search without a
    // result, and an empty signature matches nowhere; both give -1.
    const Case cases[] = {
        {"at the very start", {0x00, 0x18, 0x3C, 0x18, 9}, sig8, 0, 0},
        {"data equal to the signature", sig8, sig8, 0, 0},
        {"two matches: the lower wins", twice, sig8, 0, 2},
        {"start past the first match", twice, sig8, 3, 7},
        {"start exactly at the last candidate", twice, sig8, 7, 7},
        {"start past the last candidate", twice, sig8, 8, -1},
        {"data shorter than the signature", {0x00, 0x82, 0x04}, GetSignatureBySize(6), 0, -1},
        {"empty data", {}, sig8, 0, -1},
        {"empty signature", twice, {}, 0, -1},
        {"near miss and a match cut off by the end", almost, sig8, 0, -1},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(FindSignature(t.data, t.signature, t.start), t.expected);
    }
}

// Unlike a start that is too large, a negative one throws, and the exact text of the error is part
// of what is checked.
TEST(Signatures, NegativeStartIsOutsideTheData) {
    Bytes data = {0x00, 0x18, 0x3C, 0x18};
    try {
        FindSignature(data, GetSignatureBySize(8), -1);
        // Without this the test would pass silently if the call returned normally.
        FAIL() << "no error";
    } catch (const GlyphError& error) {
        EXPECT_STREQ(error.what(), "Range check error");
    }
}

TEST(Signatures, AgreesWithByteByByteScanOnEveryKind) {
    // Mostly zeros with a few of each signature's bytes sprinkled in: lots of
    // partial matches, the hard case for a search that skips ahead.
    uint32_t state = 99;
    // The generator's state is not reset between kinds, so each kind is searched in different
    // data.
    for (const FontKind& kind : kFontKinds) {
        SCOPED_TRACE(kind.name);
        const Bytes signature = GetSignatureBySize(kind.layout.height);
        Bytes data(20000, 0);
        for (uint8_t& byte : data) {
            state = state * 1103515245u + 12345u;
            // About one byte in seven is replaced, and by a byte of the signature being searched
            // for, which may itself be zero.
            if ((state >> 16) % 7 == 0) byte = signature[(state >> 8) % signature.size()];
        }
        // The copy at 5001 overwrites all but the first byte of the one at 5000. What is left
        // there is a near miss shifted by one byte, directly before a real match, and 5001 and
        // 19000 remain as the two matches the check below relies on.
        for (size_t at : {size_t{5000}, size_t{5001}, size_t{19000}})
            std::copy(signature.begin(), signature.end(), data.begin() + static_cast<long>(at));

        std::vector<int32_t> expected;  // found byte by byte
        // The plain scan reports every kind, so its matches are narrowed down to the kind under
        // test.
        for (const SignatureMatch& match : plainSignatureScan(data))
            if (&kFontKinds[match.kind] == &kind) expected.push_back(match.offset);
        // Stops the test if fewer than two matches exist, since expected[1] is read below.
        ASSERT_GE(expected.size(), 2u);
        EXPECT_EQ(findAllSignatures(data, signature), expected);
        EXPECT_EQ(FindSignature(data, signature, 0), expected.front());
        EXPECT_EQ(FindSignature(data, signature, expected.front() + 1), expected[1]);
    }
}

TEST(Signatures, OverlappingMatchesAreAllFound) {
    // Every position of a run counts, each match starting one byte after the last.
    const Bytes sig = {0x00, 0x00};
    // Five bytes hold a two byte signature at 5 - 2 + 1 = 4 offsets.
    Bytes data(5, 0x00);
    EXPECT_EQ(findAllSignatures(data, sig), (std::vector<int32_t>{0, 1, 2, 3}));
}

// The search for every kind at once works in blocks; here it meets the plain
// byte-by-byte scan where blocks and lines end.
TEST(SignatureScan, AgreesWithAPlainScanAroundBlockEdges) {
    uint32_t state = 7;
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    for (size_t kind = 0; kind < kFontKinds.size(); ++kind) {
        const Bytes signature = GetSignatureBySize(kFontKinds[kind].layout.height);
        for (size_t size : {size_t{0}, size_t{3}, signature.size(), size_t{100}, size_t{161}}) {
            // Goes one offset beyond the last one where the signature fits, so the final pass cuts
            // off its last byte. With 100 bytes and a 64 byte signature, offset 36 still fits and
            // 37 does not.
            for (size_t at = 0; at + signature.size() <= size + 1; ++at) {
                SCOPED_TRACE(::testing::Message() << kFontKinds[kind].name << " size " << size << " at " << at);
                // Mostly zeros, a few bytes of every signature, and the
                // signature itself at `at` (cut off when it does not fit).
                Bytes data(size, 0);
                for (uint8_t& byte : data)
                    if (next() % 5 == 0) byte = GetSignatureBySize(kFontKinds[next() % 4].layout.height).back();
                for (size_t k = 0; k < signature.size() && at + k < size; ++k) data[at + k] = signature[k];
                // Compares with the plain scan and not with the planted offset, because the random
                // bytes can complete matches of their own.
                ASSERT_EQ(findAllFontSignatures(data), plainSignatureScan(data));
            }
        }
    }
}

TEST(SignatureScan, FindsOverlappingAndNeighbouringMatchesOfEveryKind) {
    Bytes data = testsupport::makeFiller(3000);
    size_t at = 5;
    // The gap after each signature equals its kind index, so the 6x6 one, index 0, is followed by
    // an 8x8 one without any gap: they start at 113 and 117.
    for (size_t kind : {size_t{3}, size_t{2}, size_t{0}, size_t{1}, size_t{1}}) {
        const Bytes signature = GetSignatureBySize(kFontKinds[kind].layout.height);
        std::copy(signature.begin(), signature.end(), data.begin() + long(at));
        at += signature.size() + kind;
    }
    data.insert(data.end(), 70, 0);  // a run of zeros holds many 16x32 near misses
    const Bytes last = GetSignatureBySize(8);
    data.insert(data.end(), last.begin(), last.end());  // a match ending the data
    const auto expected = plainSignatureScan(data);
    // Five planted matches and the one at the end. This also makes sure that the filler and the
    // run of zeros added none.
    ASSERT_EQ(expected.size(), 6u);
    EXPECT_EQ(findAllFontSignatures(data), expected);
}

// Matches of every kind packed close together over many blocks, so that the
// search holds some back and hands them over in order all along; and a
// visitor that stops the search gets no more.
TEST(SignatureScan, HandsOverDenseMatchesInOrderAndStopsWhenTold) {
    uint32_t state = 11;
    // The low bits of this kind of generator repeat after a few steps, the lowest two after four
    // at most, so they are shifted out before the remainders are taken.
    auto next = [&state] { return (state = state * 1664525u + 1013904223u) >> 8; };
    Bytes data(1 << 16, 0);
    // Steps of 0 to 47 bytes are shorter than the longest signature, so later copies often destroy
    // earlier ones. Keeping 64 bytes free at the end lets every kind fit.
    for (size_t at = 0; at + 64 < data.size(); at += next() % 48) {
        const Bytes signature = GetSignatureBySize(kFontKinds[next() % 4].layout.height);
        std::copy(signature.begin(), signature.end(), data.begin() + long(at));
    }
    const std::vector<SignatureMatch> expected = plainSignatureScan(data);
    ASSERT_GT(expected.size(), 1000u);
    std::vector<size_t> kindsSeen(kFontKinds.size());
    // With so much overwriting a kind could vanish altogether, so the test insists that each kind
    // still has a match.
    for (const SignatureMatch& match : expected) ++kindsSeen[match.kind];
    for (size_t count : kindsSeen) ASSERT_GT(count, 0u);

    std::vector<SignatureMatch> visited;
    // The visitor's result steers the search: true asks for the next match, false ends it.
    forEachFontSignature(data, [&visited](const SignatureMatch& match) {
        visited.push_back(match);
        return true;
    });
    EXPECT_EQ(visited, expected);

    for (size_t stopAfter : {size_t{1}, size_t{7}, expected.size() / 2}) {
        SCOPED_TRACE(stopAfter);
        visited.clear();
        forEachFontSignature(data, [&](const SignatureMatch& match) {
            visited.push_back(match);
            // Turns false on the call that stores match number stopAfter, so that match is still
            // recorded and any further call would make the list too long.
            return visited.size() < stopAfter;
        });
        EXPECT_EQ(visited, std::vector<SignatureMatch>(expected.begin(), expected.begin() + long(stopAfter)));
    }
}

TEST(HexText, Formatting) {
    struct Case {
        int32_t value;
        int digits;
        const char* text;
    };
    // The digit count is a minimum, never a limit: 0x123456 keeps its six digits when five are
    // asked for. Negative values print as their 32-bit pattern, so -1 becomes FFFFFFFF.
    const Case cases[] = {
        {0, 5, "00000"},       {418, 5, "001A2"},        {0x123456, 5, "123456"},
        {-1, 5, "FFFFFFFF"},   {INT32_MIN, 5, "80000000"}, {7, 2, "07"},
        {255, 2, "FF"},        {0x7FFFFFFF, 5, "7FFFFFFF"},
    };
    for (const Case& t : cases) EXPECT_EQ(hexText(t.value, t.digits), t.text) << t.value;
}

TEST(HexText, OffsetParsing) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    // Up to eight significant digits are taken as a 32-bit pattern, so 80000000 and above come
    // back negative, mirroring hexText. Anything besides hex digits, a prefix or a suffix
    // included, refuses the whole text.
    const Case cases[] = {
        {"1a2", 418},
        {"1A2", 418},
        {"000000001A2", 418},  // leading zeros beyond eight digits are fine
        {"FFFFFFFF", -1},
        {"80000000", INT32_MIN},
        {"7fffffff", INT32_MAX},
        {"100000000", std::nullopt},
        {"0x1A2", std::nullopt},
        {"$1A2", std::nullopt},
        {"1A2h", std::nullopt},
        {"-5", std::nullopt},
        {"1 2", std::nullopt},
        {"", std::nullopt},
        {"\xC3\xA9", std::nullopt},
    };
    for (const Case& t : cases) EXPECT_EQ(parseHexOffset(t.text), t.value) << '"' << t.text << '"';
}

// The command line's offsets: file positions up to 2^63 - 1, 0x allowed.
TEST(HexText, FilePositionParsing) {
    struct Case {
        const char* text;
        std::optional<int64_t> value;
    };
    // Here FFFFFFFF stays positive, 4294967295, where parseHexOffset gives -1. The limit applies
    // to the value and not to the number of digits, so leading zeros may make the text longer than
    // sixteen. The prefix is accepted once and needs a digit after it.
    const Case cases[] = {
        {"1a2", 418},
        {"0x1A2", 418},
        {"0X0001a2", 418},
        {"FFFFFFFF", 0xFFFFFFFF},
        {"100000001", 0x100000001},
        {"7FFFFFFFFFFFFFFF", INT64_MAX},
        {"00007FFFFFFFFFFFFFFF", INT64_MAX},
        {"8000000000000000", std::nullopt},
        {"FFFFFFFFFFFFFFFF", std::nullopt},
        // Twenty digits: a value that wraps 64 bits must not come back small.
        {"1000000001A00A0001A2", std::nullopt},
        {"10000000000000000", std::nullopt},
        {"0x", std::nullopt},
        {"x1A2", std::nullopt},
        {"0x0x1", std::nullopt},
        {"-5", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& t : cases) EXPECT_EQ(parseFilePosition(t.text), t.value) << '"' << t.text << '"';
    // What longOffsetHex writes must be readable again, including values that need more than 32
    // bits.
    for (int64_t value : {int64_t{0}, int64_t{0x1A2}, int64_t{0x100000001}, INT64_MAX})
        EXPECT_EQ(parseFilePosition(longOffsetHex(value)), value);
}

TEST(HexText, TrimRemovesCodesUpTo32Only) {
    EXPECT_EQ(trimControls("  1a2 \t"), "1a2");
    EXPECT_EQ(trimControls("\x01\x1F 1 2 \n"), "1 2");
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the 1 would become part of the escape.
    EXPECT_EQ(trimControls("\xC2\xA0" "1"), "\xC2\xA0" "1");  // a no-break space is not trimmed
    EXPECT_EQ(trimControls("   "), "");
}

// File names reach the terminal in messages: nothing in them may act on it.
TEST(Printable, EscapesControlsAndBytesThatAreNotUtf8) {
    struct Case {
        std::string text, printed;
    };
    // A backslash is doubled so that an escape can be told from text that merely looks like one.
    // Each escaped byte has exactly two hex digits, so the 2 after \x9B is read as text. The
    // string with a zero byte gives its length, 8, because it would otherwise end at that byte.
    const Case cases[] = {
        {"/tmp/font_8_001A2.png", "/tmp/font_8_001A2.png"},
        {"line\nbreak\ttab\rreturn", "line\\nbreak\\ttab\\rreturn"},
        {"back\\slash", "back\\\\slash"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"\x1B[31mred\x7F", "\\x1B[31mred\\x7F"},
        {"16\u00D732 caf\u00E9 \u20AC \U0001F600", "16\u00D732 caf\u00E9 \u20AC \U0001F600"},  // printable UTF-8 stays
        {"\xC2\x9B" "2J", "\\xC2\\x9B2J"},                      // U+009B, the C1 CSI
        {"latin1 \xE9t\xE9", "latin1 \\xE9t\\xE9"},             // not UTF-8
        {"cut \xE2\x82", "cut \\xE2\\x82"},                     // a sequence cut short
        {"overlong \xC0\xAF", "overlong \\xC0\\xAF"},
        {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
    };
    for (const Case& t : cases) {
        EXPECT_EQ(escapeControls(t.text), t.printed) << t.printed;
        EXPECT_EQ(unescapeControls(t.printed), t.text) << t.printed;  // a printed name can be given back
    }
    // None of these can come out of escapeControls: a lone backslash at the end, an unknown
    // letter, a missing or wrong digit, and lower-case hex digits, as it writes capitals. They
    // give no value instead of a guess.
    for (const char* never : {"end\\", "\\q", "\\x4", "\\x4g", "\\xab"}) EXPECT_EQ(unescapeControls(never), std::nullopt) << never;
}

}  // namespace
}  // namespace glyph
