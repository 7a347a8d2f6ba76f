// The search for every kind at once and the sheet painter work in blocks;
// here they meet plain reference code where blocks and lines end.

#include <gtest/gtest.h>

#include <algorithm>

#include "font/signature.h"
#include "render/fontsheet.h"
#include "testsupport/testfiles.h"

namespace glyph {
namespace {

using Bytes = std::vector<uint8_t>;

using testsupport::plainSignatureScan;

TEST(SignatureScan, AgreesWithAPlainScanAroundBlockEdges) {
    uint32_t state = 7;
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    for (size_t kind = 0; kind < kFontKinds.size(); ++kind) {
        const Bytes signature = GetSignatureBySize(kFontKinds[kind].height);
        for (size_t size : {size_t{0}, size_t{3}, signature.size(), size_t{100}, size_t{161}}) {
            for (size_t at = 0; at + signature.size() <= size + 1; ++at) {
                SCOPED_TRACE(::testing::Message() << kFontKinds[kind].name << " size " << size << " at " << at);
                // Mostly zeros, a few bytes of every signature, and the
                // signature itself at `at` (cut off when it does not fit).
                Bytes data(size, 0);
                for (uint8_t& byte : data)
                    if (next() % 5 == 0) byte = GetSignatureBySize(kFontKinds[next() % 4].height).back();
                for (size_t k = 0; k < signature.size() && at + k < size; ++k) data[at + k] = signature[k];
                ASSERT_EQ(findAllFontSignatures(data), plainSignatureScan(data));
            }
        }
    }
}

TEST(SignatureScan, FindsOverlappingAndNeighbouringMatchesOfEveryKind) {
    Bytes data = testsupport::makeFiller(3000);
    size_t at = 5;
    for (size_t kind : {size_t{3}, size_t{2}, size_t{0}, size_t{1}, size_t{1}}) {
        const Bytes signature = GetSignatureBySize(kFontKinds[kind].height);
        std::copy(signature.begin(), signature.end(), data.begin() + long(at));
        at += signature.size() + kind;
    }
    data.insert(data.end(), 70, 0);  // a run of zeros holds many 16x32 near misses
    const Bytes last = GetSignatureBySize(8);
    data.insert(data.end(), last.begin(), last.end());  // a match ending the data
    const auto expected = plainSignatureScan(data);
    ASSERT_EQ(expected.size(), 6u);
    EXPECT_EQ(findAllFontSignatures(data), expected);
}

// Matches of every kind packed close together over many blocks, so that the
// search holds some back and hands them over in order all along; and a
// visitor that stops the search gets no more.
TEST(SignatureScan, HandsOverDenseMatchesInOrderAndStopsWhenTold) {
    uint32_t state = 11;
    auto next = [&state] { return (state = state * 1664525u + 1013904223u) >> 8; };
    Bytes data(1 << 16, 0);
    for (size_t at = 0; at + 64 < data.size(); at += next() % 48) {
        const Bytes signature = GetSignatureBySize(kFontKinds[next() % 4].height);
        std::copy(signature.begin(), signature.end(), data.begin() + long(at));
    }
    const std::vector<SignatureMatch> expected = plainSignatureScan(data);
    ASSERT_GT(expected.size(), 1000u);
    std::vector<size_t> kindsSeen(kFontKinds.size());
    for (const SignatureMatch& match : expected) ++kindsSeen[match.kind];
    for (size_t count : kindsSeen) ASSERT_GT(count, 0u);

    std::vector<SignatureMatch> visited;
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
            return visited.size() < stopAfter;
        });
        EXPECT_EQ(visited, std::vector<SignatureMatch>(expected.begin(), expected.begin() + long(stopAfter)));
    }
}

bool isInk(const Bitmap& sheet, int x, int y) {
    const uint8_t* p = sheet.row(y) + 3 * x;
    EXPECT_TRUE((p[0] == 0 && p[1] == 0 && p[2] == 0) || (p[0] == 255 && p[1] == 255 && p[2] == 255))
        << "pixel " << x << "," << y << " is neither black nor white";
    return p[0] == 0;
}

// Scales past the four-piece nibble copies and odd line lengths, with data
// that ends inside a line. Memory full of another value is freed right
// before, so that a byte the painter misses shows.
TEST(DrawFontScales, EveryPixelAtLargerAndOddScales) {
    for (const FontKind& kind : kFontKinds) {
        const Bytes font = testsupport::makeFont(kind, 9);
        const size_t offset = 3;
        Bytes data(offset, 0xFF);
        data.insert(data.end(), font.begin(), font.end() - kind.bytesPerRow / 2 - 5);
        for (int scale : {5, 6, 7, 11}) {
            SCOPED_TRACE(::testing::Message() << kind.name << " at scale " << scale);
            const SheetGeometry g = SheetGeometry::of(kind, scale);
            {
                Bitmap poison(g.imgW, g.imgH);
                std::fill(poison.row(0), poison.row(0) + poison.stride() * size_t(g.imgH), 0x5A);
            }
            TFontSymbols symbols;
            const Bitmap sheet = DrawFont(kind, int32_t(offset), scale, data, symbols);
            ASSERT_EQ(sheet.width(), 16 * kind.width * scale);
            int mismatches = 0;
            for (int y = 0; y < sheet.height(); ++y) {
                for (int x = 0; x < sheet.width(); ++x) {
                    const int c = (y / g.rowPitch) * 16 + x / (kind.width * scale);
                    const int row = (y % g.rowPitch) / scale;
                    const int col = (x % (kind.width * scale)) / scale;
                    const int expected = row < kind.height ? testsupport::pixelOf(data, kind, offset, c, row, col) : 0;
                    if (isInk(sheet, x, y) != (expected == 1) && ++mismatches <= 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << " (glyph " << c << ")";
                }
            }
            EXPECT_EQ(mismatches, 0);
            for (int c : {0, 77, 255})
                for (int r = 0; r < kind.height; ++r)
                    for (int x = 0; x < kind.width; ++x)
                        ASSERT_EQ(symbols[c][r][x], testsupport::pixelOf(data, kind, offset, c, r, x));
        }
    }
}

}  // namespace
}  // namespace glyph
