// The fonts as a browser draws them: Chromium, headless, on pages that load
// the WOFF2 and TrueType fonts through @font-face, and on the specimen page
// extract writes. Every font pixel must come out as a whole block of device
// pixels, pure black ink on a pure white ground, also on displays scaled by
// 1.25 and 1.5.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <map>

#include "base/base64.h"
#include "base/printable.h"
#include "base/utf8.h"
#include "testsupport/freetypefont.h"
#include "testsupport/pngdecode.h"
#include "testsupport/processrun.h"
#include "testsupport/testfiles.h"

namespace glyph {
namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::TempDir;

// vga16.cp437: 256 glyphs of 8 × 16 in code page 437, glyph after glyph.
const std::string kFontFile = std::string(GLYPHOSCOPE_SOURCE_DIR) + "/tests/data/vga16.cp437";

int pixelOf(const Bytes& font, unsigned char c, int row, int x) { return font[size_t(c) * 16 + size_t(row)] >> (7 - x) & 1; }

class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::findProgram("chromium")) GTEST_SKIP() << "chromium is not installed (package chromium)";
        font = testsupport::readFile(kFontFile);
        ASSERT_EQ(font.size(), 4096u);
        fontPath = dir.write("vga.rom", font);
    }

    // The page at `page` as Chromium shows it at device scale `scale`, in a
    // window large enough that a first run's fresh profile, which takes
    // part of the window for itself, leaves the page's top left corner
    // whole. Chromium keeps its profile in the test's folder.
    testsupport::DecodedPng screenshot(const std::string& page, double scale, int height = 800) {
        const std::string shot = (dir / "shot.png").string();
        std::filesystem::remove(shot);
        const testsupport::ProcessResult run = chromium(page, scale, height, "--screenshot=" + shot);
        EXPECT_EQ(run.status, 0) << run.err;
        return testsupport::decodePng(testsupport::readFile(shot));
    }

    // Chromium's run on the page, with `what` to do (--screenshot=PATH,
    // --dump-dom), in a window 1000 CSS pixels wide and `height` high.
    testsupport::ProcessResult chromium(const std::string& page, double scale, int height, const std::string& what) {
        std::ostringstream scaleText;
        scaleText << scale;
        return testsupport::runProcess(
            "chromium",
            {"--headless=new", "--no-sandbox", "--disable-gpu", "--hide-scrollbars", "--run-all-compositor-stages-before-draw",
             "--virtual-time-budget=3000", "--user-data-dir=" + (dir / "profile").string(),
             "--force-device-scale-factor=" + scaleText.str(), "--window-size=1000," + std::to_string(height), what, "file://" + page},
            dir.path(), [this] {
                ::setenv("HOME", dir.path().c_str(), 1);
                ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
                ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
            });
    }

    // How many device pixels of glyph `glyph` drawn with its top left
    // corner at `left`, `top` in `png`, each font pixel `k` × `k` device
    // pixels, are not its bit as pure black on pure white.
    int wrongInCell(const testsupport::DecodedPng& png, size_t left, size_t top, int glyph, int k) const {
        int wrong = 0;
        for (int y = 0; y < 16 * k; ++y)
            for (int x = 0; x < 8 * k; ++x) {
                const size_t px = left + size_t(x), py = top + size_t(y);
                if (px >= png.header.width || py >= png.header.height) {
                    ++wrong;
                    continue;
                }
                const uint8_t* rgb = &png.pixels[(py * png.header.width + px) * 3];
                const uint8_t want = pixelOf(font, uint8_t(glyph), y / k, x / k) ? 0 : 255;
                wrong += rgb[0] != want || rgb[1] != want || rgb[2] != want;
            }
        return wrong;
    }

    // The same for the glyphs `glyphs` drawn from the top left corner of
    // `png`, in lines `lineWidth` glyphs long.
    int wrongPixels(const testsupport::DecodedPng& png, const std::vector<int>& glyphs, size_t lineWidth, int k) const {
        int wrong = 0;
        for (size_t i = 0; i < glyphs.size(); ++i)
            wrong += wrongInCell(png, (i % lineWidth) * 8 * size_t(k), (i / lineWidth) * 16 * size_t(k), glyphs[i], k);
        return wrong;
    }

    TempDir dir;
    Bytes font;
    std::string fontPath;
};

// Every glyph of the sfnt font `file` that a page can ask for by its
// character (not a control character, which HTML text does not show), by
// the font's character map as FreeType reads it: glyph id g + 1 is glyph g.
std::vector<std::pair<int, char32_t>> drawableGlyphs(const Bytes& file) {
    std::map<int, char32_t> byGlyph;
    for (const auto& [character, id] : testsupport::drawWithFreeType(file, testsupport::FreeTypeMode::Hinted).cmap)
        if (character >= 0x20 && !(character >= 0x7F && character <= 0x9F)) byGlyph.emplace(int(id) - 1, character);
    return {byGlyph.begin(), byGlyph.end()};
}

// Every glyph of a code page 437 font that has a character, 16 a line.
TEST_F(Browser, FontFaceFontsAreDrawnExactlyAtTheCellsSizeAndTwiceIt) {
    for (const char* format : {"woff2", "ttf"}) {
        const std::string file = (dir / (std::string("vga.") + format)).string();
        const testsupport::ProcessResult run = testsupport::runProcess(
            GLYPHOSCOPE_CLI, {"extract", fontPath, "--kind", "8x16-glyphs", "--offset", "0", "--format", format, "--output", file});
        ASSERT_EQ(run.status, 0) << run.err;
        const Bytes bytes = testsupport::readFile(file);
        const std::vector<std::pair<int, char32_t>> drawable = drawableGlyphs(bytes);
        ASSERT_GE(drawable.size(), 250u);
        std::vector<int> glyphs;
        std::string lines;
        for (size_t i = 0; i < drawable.size(); ++i) {
            glyphs.push_back(drawable[i].first);
            lines += xmlText(utf8(drawable[i].second)) + (i % 16 == 15 ? "\n" : "");
        }
        const std::string mime = std::string(format) == "ttf" ? "font/ttf" : "font/woff2";
        const std::string page = dir.write(std::string("page-") + format + ".html", [&] {
            const std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>@font-face { font-family: F; src: "
                                     "url(\"data:" + mime + ";base64," + base64(bytes) +
                                     "\"); } body { margin: 0; background: #fff; color: #000; } div { font: 16px F; "
                                     "line-height: 16px; white-space: pre; }</style></head><body><div>" +
                                     lines + "</div></body></html>";
            return Bytes(html.begin(), html.end());
        }());
        for (const int scale : {1, 2}) {
            SCOPED_TRACE(std::string(format) + " at device scale " + std::to_string(scale));
            EXPECT_EQ(wrongPixels(screenshot(page, scale), glyphs, 16, scale), 0);
        }
    }
}

// The specimen page's first line, the sample at 1×: a font pixel is the
// nearest whole number of device pixels, at least one, at every scale.
TEST_F(Browser, TheSpecimenPagesFirstLineIsExactOnScaledDisplays) {
    const std::string page = (dir / "specimen.html").string();
    const testsupport::ProcessResult run = testsupport::runProcess(
        GLYPHOSCOPE_CLI, {"extract", fontPath, "--kind", "8x16-glyphs", "--offset", "0", "--format", "html", "--output", page});
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes written = testsupport::readFile(page);
    const std::string html(written.begin(), written.end());
    const std::string sample = "The quick brown fox jumps over the lazy dog. 0123456789";
    EXPECT_NE(html.find("<div id=\"sample\" class=\"f x1\">" + sample + "</div>"), std::string::npos);
    EXPECT_NE(html.find("U+2591 LIGHT SHADE"), std::string::npos) << "glyph B0 with its Unicode name";
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE("device scale " + std::to_string(scale));
        const int k = std::max(1, int(std::lround(scale)));
        EXPECT_EQ(wrongPixels(screenshot(page, scale), std::vector<int>(sample.begin(), sample.end()), sample.size(), k), 0);
    }
}

// The specimen page's table: each glyph that has a character at 1, 2 and 3
// times its size, every cell of the table's first rows drawn exactly, with
// no grey pixel, at device scales 1, 1.25, 1.5 and 2. Where each cell lies
// the page says itself: a probe added to a copy of it writes every run of
// the font's text and its box into the page, which --dump-dom prints.
TEST_F(Browser, TheSpecimenPagesGlyphsAreExactOnScaledDisplays) {
    const std::string page = (dir / "specimen.html").string(), probed = (dir / "probed.html").string();
    ASSERT_EQ(testsupport::runProcess(GLYPHOSCOPE_CLI, {"extract", fontPath, "--kind", "8x16-glyphs", "--offset", "0", "--format",
                                                         "html", "--output", page})
                  .status,
              0);
    const Bytes woff2Page = testsupport::readFile(page);
    std::string html(woff2Page.begin(), woff2Page.end());
    const size_t bodyEnd = html.rfind("</body>");
    ASSERT_NE(bodyEnd, std::string::npos);
    html.insert(bodyEnd,
                "<script>document.fonts.ready.then(() => setTimeout(() => { let out = \"\"; for (const run of "
                "document.querySelectorAll(\"td .f\")) { const box = run.getBoundingClientRect(); if (run.textContent) out += "
                "run.className.slice(-1) + \" \" + run.textContent.codePointAt(0) + \" \" + box.left + \" \" + box.top + \"\\n\"; } "
                "const pre = document.createElement(\"pre\"); pre.id = \"probe\"; pre.textContent = out; "
                "document.body.appendChild(pre); }, 100));</script>");
    dir.write("probed.html", Bytes(html.begin(), html.end()));
    // The glyph each character of the font stands for.
    ASSERT_EQ(testsupport::runProcess(GLYPHOSCOPE_CLI, {"extract", fontPath, "--kind", "8x16-glyphs", "--offset", "0", "--format",
                                                         "woff2", "--output", (dir / "vga.woff2").string()})
                  .status,
              0);
    std::map<char32_t, int> glyphOf;
    for (const auto& [glyph, character] : drawableGlyphs(testsupport::readFile(dir / "vga.woff2"))) glyphOf[character] = glyph;

    constexpr int kWindowHeight = 2400;
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE("device scale " + std::to_string(scale));
        const int k = std::max(1, int(std::lround(scale)));
        const testsupport::ProcessResult dom = chromium(probed, scale, kWindowHeight, "--dump-dom");
        ASSERT_EQ(dom.status, 0) << dom.err;
        const size_t from = dom.out.find("<pre id=\"probe\">"), to = dom.out.find("</pre>", from);
        ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << "the probe wrote nothing";
        const testsupport::DecodedPng png = screenshot(probed, scale, kWindowHeight);
        std::istringstream runs(dom.out.substr(from, to - from).substr(std::string("<pre id=\"probe\">").size()));
        int cells = 0, exact = 0;
        for (int times; runs >> times;) {
            uint32_t character = 0;
            double left = 0, top = 0;
            runs >> character >> left >> top;
            const int size = k * times, x0 = int(std::lround(left * scale)), y0 = int(std::lround(top * scale));
            if (!glyphOf.contains(character) || y0 + 16 * size + 2 > int(png.header.height)) continue;
            ++cells;
            // Drawn exactly at the box's top or a device pixel below it,
            // where the rounding of a fractional box puts the text.
            exact += wrongInCell(png, size_t(x0), size_t(y0), glyphOf[character], size) == 0 ||
                     wrongInCell(png, size_t(x0), size_t(y0 + 1), glyphOf[character], size) == 0;
        }
        EXPECT_GE(cells, 60);
        EXPECT_EQ(exact, cells);
    }
}

}  // namespace
}  // namespace glyph
