#include <gtest/gtest.h>

#include <algorithm>

#include "render/fontsheet.h"
#include "render/preview.h"
#include "testsupport/errorof.h"
#include "testsupport/testfiles.h"

namespace glyph {
namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::errorOf;
using testsupport::makeFont;
using testsupport::pixelOf;

bool isBlack(const Bitmap& sheet, int x, int y) {
    const uint8_t* p = sheet.row(y) + 3 * x;
    EXPECT_TRUE((p[0] == 0 && p[1] == 0 && p[2] == 0) || (p[0] == 255 && p[1] == 255 && p[2] == 255))
        << "pixel " << x << "," << y << " is neither black nor white";
    return p[0] == 0;
}

TEST(SheetGeometry, InitialSheetSizes) {
    struct Case {
        int32_t height, scale, imgW, imgH;
    };
    const Case cases[] = {{6, 5, 480, 560}, {8, 4, 512, 576}, {16, 2, 256, 512}, {32, 1, 256, 512},
                          {0, 1, 128, 0},   {8, 0, 0, 0}};
    for (const Case& t : cases) {
        SheetGeometry g = SheetGeometry::of(fontKindOf(t.height).layout, t.scale);
        EXPECT_EQ(g.imgW, t.imgW) << t.height;
        EXPECT_EQ(g.imgH, t.imgH) << t.height;
    }
}

// Every pixel of the sheet against the font's bits read independently: glyph
// squares where the bit is set, white elsewhere, including the bands.
void expectSheetShowsFont(const Bitmap& sheet, const Bytes& data, const FontKind& kind, size_t offset, int scale) {
    const int band = kind.look.bandBelowRows ? scale : 0;
    const int pitch = kind.layout.height * scale + band;
    ASSERT_EQ(sheet.width(), 16 * kind.layout.width * scale);
    ASSERT_EQ(sheet.height(), 16 * pitch);
    int mismatches = 0;
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            int c = (y / pitch) * 16 + x / (kind.layout.width * scale);
            int row = (y % pitch) / scale;
            int col = (x % (kind.layout.width * scale)) / scale;
            int expected = row < kind.layout.height ? pixelOf(data, kind, offset, c, row, col) : 0;
            if (isBlack(sheet, x, y) != (expected == 1) && ++mismatches <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " (glyph " << c << ")";
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(DrawFont, EveryKindDrawsItsFontPixelForPixel) {
    for (const FontKind& kind : kFontKinds) {
        for (int scale : {1, kind.look.initialScale, 3}) {
            SCOPED_TRACE(::testing::Message() << kind.name << " at scale " << scale);
            Bytes data(37, 0x5A);
            const Bytes font = makeFont(kind, 3);
            data.insert(data.end(), font.begin(), font.end());
            TFontSymbols symbols;
            Bitmap sheet = DrawFont(kind.layout, 37, scale, data, symbols);
            expectSheetShowsFont(sheet, data, kind, 37, scale);

            ASSERT_EQ(symbols.size(), 256u);
            for (int c : {0, 1, 2, 3, 200, 255}) {
                ASSERT_EQ(symbols[c].size(), size_t(kind.layout.height));
                for (int r = 0; r < kind.layout.height; ++r) {
                    ASSERT_EQ(symbols[c][r].size(), size_t(kind.layout.width));
                    for (int x = 0; x < kind.layout.width; ++x)
                        ASSERT_EQ(symbols[c][r][x], pixelOf(data, kind, 37, c, r, x)) << c << " " << r << " " << x;
                }
            }
        }
    }
}

// Fonts of other layouts: the sheet is 16 glyphs wide and as many rows as
// the glyphs need, each pixel the bit the layout's description puts there
// (worked out here by hand, not through the program's glyph rows); cells
// past the last glyph are white.
TEST(DrawFont, AnyLayoutDrawsItsGlyphsSixteenToARow) {
    Layout leftmostLow = glyphAfterGlyphLayout(8, 8, 96);
    leftmostLow.firstCode = 32;
    leftmostLow.bitOrder = BitOrder::LeftmostLow;
    const Layout layouts[] = {glyphAfterGlyphLayout(8, 14, 128), glyphAfterGlyphLayout(12, 10, 40), leftmostLow,
                              scanLineLayout(6, 8, 128), glyphAfterGlyphLayout(16, 32, 256)};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(::testing::Message() << layout.width << "x" << layout.height << " " << layout.glyphCount);
        const size_t offset = 5;
        Bytes data(offset + size_t(layout.byteLength()) - 3);  // the last bytes missing: white
        for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 37 + i / 7);
        auto bit = [&](int g, int r, int x) {
            const int64_t at = layout.arrangement == Arrangement::ScanLines
                                   ? int64_t(r) * layout.bytesPerRow * 8 + int64_t(g) * layout.width + x
                                   : (int64_t(g) * layout.height + r) * layout.bytesPerRow * 8 + x;
            const size_t byte = offset + size_t(at / 8);
            if (byte >= data.size()) return false;
            const int shift = layout.bitOrder == BitOrder::LeftmostHigh ? 7 - int(at % 8) : int(at % 8);
            return (data[byte] >> shift & 1) == 1;
        };
        const int scale = 2;
        TFontSymbols symbols;
        const Bitmap sheet = DrawFont(layout, int32_t(offset), scale, data, symbols);
        const int rows = (layout.glyphCount + 15) / 16;
        ASSERT_EQ(sheet.width(), 16 * layout.width * scale);
        ASSERT_EQ(sheet.height(), rows * layout.height * scale);
        ASSERT_EQ(symbols.size(), size_t(layout.glyphCount));
        int mismatches = 0;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x) {
                const int g = y / (layout.height * scale) * 16 + x / (layout.width * scale);
                const int r = y / scale % layout.height, column = x / scale % layout.width;
                const bool ink = g < layout.glyphCount && bit(g, r, column);
                if (isBlack(sheet, x, y) != ink && ++mismatches <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
                if (g < layout.glyphCount && x % scale == 0 && y % scale == 0) {
                    EXPECT_EQ(symbols[size_t(g)][size_t(r)][size_t(column)], ink ? 1 : 0);
                }
            }
        EXPECT_EQ(mismatches, 0);
    }
}

// Scales past the four-piece nibble copies and odd line lengths, with data
// that ends inside a line. Memory full of another value is freed right
// before, so that a byte the painter misses shows.
TEST(DrawFont, EveryPixelAtLargerAndOddScales) {
    for (const FontKind& kind : kFontKinds) {
        const Bytes font = makeFont(kind, 9);
        const size_t offset = 3;
        Bytes data(offset, 0xFF);
        data.insert(data.end(), font.begin(), font.end() - kind.layout.bytesPerRow / 2 - 5);
        for (int scale : {5, 6, 7, 11}) {
            SCOPED_TRACE(::testing::Message() << kind.name << " at scale " << scale);
            const SheetGeometry g = SheetGeometry::of(kind.layout, scale);
            {
                Bitmap poison(g.imgW, g.imgH);
                std::fill(poison.row(0), poison.row(0) + poison.stride() * size_t(g.imgH), 0x5A);
            }
            TFontSymbols symbols;
            const Bitmap sheet = DrawFont(kind.layout, int32_t(offset), scale, data, symbols);
            expectSheetShowsFont(sheet, data, kind, offset, scale);
            for (int c : {0, 77, 255})
                for (int r = 0; r < kind.layout.height; ++r)
                    for (int x = 0; x < kind.layout.width; ++x)
                        ASSERT_EQ(symbols[c][r][x], pixelOf(data, kind, offset, c, r, x));
        }
    }
}

TEST(DrawFont, SignatureGlyphAndBandAtScale4) {
    Bytes data(2048, 0);
    data[0] = 0x00;
    data[1] = 0x18;
    data[2] = 0x3C;
    data[3] = 0x18;
    TFontSymbols symbols;
    Bitmap sheet = DrawFont(fontKindOf(8).layout, 0, 4, data, symbols);
    // Glyph 1, top row: ink in columns 3 and 4, squares x 44..52, y 0..4.
    for (int x = 32; x < 64; ++x)
        for (int y = 0; y < 36; ++y) EXPECT_EQ(isBlack(sheet, x, y), x >= 44 && x < 52 && y < 4) << x << "," << y;
    EXPECT_EQ(symbols[1][0], (std::vector<uint8_t>{0, 0, 0, 1, 1, 0, 0, 0}));
}

TEST(DrawFont, DataEndingInsideTheFontIsWhiteAndClearsOldInk) {
    const FontKind& kind = kFontKinds[1];
    TFontSymbols symbols;
    Bytes full(2048, 0xFF);
    DrawFont(fontKindOf(8).layout, 0, 1, full, symbols);  // all ink first

    Bytes cut(300, 0xFF);  // row 0 and part of row 1 only
    Bitmap sheet = DrawFont(fontKindOf(8).layout, 0, 1, cut, symbols);
    expectSheetShowsFont(sheet, cut, kind, 0, 1);
    EXPECT_EQ(symbols[0][1][0], 1);   // byte 256 + 0 exists
    EXPECT_EQ(symbols[50][1][0], 0);  // byte 256 + 50 is past the end
    EXPECT_EQ(symbols[255][7][7], 0);

    // Past the end altogether, or no data at all: a white sheet of full size.
    for (const Bytes& data : {cut, Bytes{}}) {
        Bitmap blank = DrawFont(fontKindOf(8).layout, 5000, 4, data, symbols);
        EXPECT_EQ(blank.width(), 512);
        EXPECT_EQ(blank.height(), 576);
        EXPECT_EQ(std::count(blank.data(), blank.data() + blank.stride() * 576, 0xFF), long(blank.stride() * 576));
    }
}

TEST(DrawFont, HeightZeroGivesAFlatSheetOfEmptyMatrices) {
    TFontSymbols symbols;
    Bitmap sheet = DrawFont(fontKindOf(0).layout, 0, 1, Bytes(10, 0xFF), symbols);
    EXPECT_EQ(sheet.width(), 128);
    EXPECT_EQ(sheet.height(), 0);
    ASSERT_EQ(symbols.size(), 256u);
    EXPECT_TRUE(symbols[255].empty());
    // A negative offset fails only when some pixel is read.
    EXPECT_EQ(DrawFont(fontKindOf(0).layout, -1, 1, Bytes(10), symbols).width(), 128);
}

TEST(DrawFont, FailuresKeepEarlierMatricesAndReadNothingOutside) {
    const Bytes font = makeFont(kFontKinds[1], 5);
    struct Case {
        const char* what;
        int32_t height, offset, scale;
        const char* error;
        int firstKeptGlyph;  // glyphs from here on still hold the earlier matrices
    };
    const Case cases[] = {
        {"negative offset", 8, -1, 4, "Range check error", 1},
        {"offset 80000000", 8, INT32_MIN, 4, "Range check error", 1},
        // 7FFFFF00 + 7 * 256 passes the 32-bit range in glyph 0's last row.
        {"offset near the top", 8, 0x7FFFFF00, 4, "Integer overflow", 1},
        // Row 7 of glyph c sits at 7FFFF801 + 7 * 256 + c, past 7FFFFFFF only for c = 255.
        {"offset overflowing in the last glyph", 8, 0x7FFFF801, 4, "Integer overflow", 256},
        {"sheet width overflows", 8, 0, 0x10000000, "Integer overflow", 0},
        {"sheet over the memory limit", 8, 0, 2000, "Out of memory", 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        TFontSymbols symbols;
        DrawFont(fontKindOf(8).layout, 0, 1, font, symbols);
        const TFontSymbols before = symbols;
        EXPECT_EQ(errorOf([&] { DrawFont(fontKindOf(t.height).layout, t.offset, t.scale, font, symbols); }), t.error);
        // Glyphs up to the failing one were begun afresh; no byte of the data
        // lies where they look, so they are blank now.
        const TCharMatrix blank(8, std::vector<uint8_t>(8, 0));
        for (int c = 0; c < t.firstKeptGlyph; ++c) ASSERT_EQ(symbols[c], blank) << "glyph " << c;
        for (int c = t.firstKeptGlyph; c < 256; ++c) ASSERT_EQ(symbols[c], before[c]) << "glyph " << c;
    }
}

TEST(GlyphPicking, HitTestUsesTheSheetRowPitch) {
    struct Case {
        int32_t height, scale, x, y;
        std::optional<int32_t> glyph;
    };
    const Case cases[] = {
        {8, 4, 33, 0, 1},      {8, 4, 0, 35, 0},   // the band under row 0 belongs to glyph 0
        {8, 4, 0, 36, 16},     {8, 4, 511, 575, 255},
        {8, 4, 512, 0, {}},    {8, 4, 0, 576, {}},
        {16, 2, 255, 511, 255}, {16, 2, 0, 32, 16},  // no band for 8x16
        {6, 5, 29, 34, 0},     {6, 5, 30, 35, 17},
        {32, 1, 16, 32, 17},   {32, 1, 256, 0, {}},
    };
    for (const Case& t : cases)
        EXPECT_EQ(glyphAt(fontKindOf(t.height).layout, t.scale, t.x, t.y), t.glyph) << t.height << " " << t.x << "," << t.y;

    // Before the first display the divisors are zero, which is tested first.
    EXPECT_EQ(errorOf([] { glyphAt(fontKindOf(0).layout, 0, 10, 10); }), "Division by zero");
    EXPECT_EQ(errorOf([] { glyphAt(fontKindOf(8).layout, 0, 10, 10); }), "Division by zero");
    EXPECT_EQ(errorOf([] { glyphAt(fontKindOf(0).layout, 1, 10, 10); }), "Division by zero");
}

TEST(GlyphPreview, SizesMarginAndSquares) {
    struct Case {
        size_t kind;
        int32_t width, height;
    };
    const Case cases[] = {{0, 140, 140}, {1, 180, 180}, {2, 180, 340}, {3, 180, 340}};
    for (const Case& t : cases) {
        const FontKind& kind = kFontKinds[t.kind];
        SCOPED_TRACE(kind.name);
        Bytes data = makeFont(kind, 9);
        TFontSymbols symbols;
        DrawFont(kind.layout, 0, 1, data, symbols);
        std::optional<Bitmap> preview = DrawPreview(kind.layout, symbols, 77);
        ASSERT_TRUE(preview);
        ASSERT_EQ(preview->width(), t.width);
        ASSERT_EQ(preview->height(), t.height);
        const int scale = kind.look.previewScale;
        for (int y = 0; y < t.height; ++y) {
            for (int x = 0; x < t.width; ++x) {
                bool inGlyph = x >= 10 && y >= 10 && x < t.width - 10 && y < t.height - 10;
                int expected = inGlyph ? pixelOf(data, kind, 0, 77, (y - 10) / scale, (x - 10) / scale) : 0;
                ASSERT_EQ(isBlack(*preview, x, y), expected == 1) << x << "," << y;
            }
        }
    }
    TFontSymbols symbols;
    EXPECT_FALSE(DrawPreview(fontKindOf(8).layout, symbols, -1));
    EXPECT_FALSE(DrawPreview(fontKindOf(8).layout, symbols, 256));
}

TEST(GlyphPreview, CellsTheMatricesLackStayWhite) {
    // Matrices of an 8x8 rendering shown in the frame of the 8x16 kind.
    TFontSymbols symbols;
    DrawFont(fontKindOf(8).layout, 0, 1, Bytes(2048, 0xFF), symbols);
    std::optional<Bitmap> preview = DrawPreview(fontKindOf(16).layout, symbols, 255);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->height(), 340);
    EXPECT_TRUE(isBlack(*preview, 10, 10 + 7 * 20));
    EXPECT_FALSE(isBlack(*preview, 10, 10 + 8 * 20));

    // Nothing rendered yet: a blank frame.
    TFontSymbols none;
    std::optional<Bitmap> blank = DrawPreview(fontKindOf(8).layout, none, 0);
    ASSERT_TRUE(blank);
    EXPECT_FALSE(isBlack(*blank, 10, 10));
}

}  // namespace
}  // namespace glyph
