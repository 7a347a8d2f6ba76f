// A specimen page (.html): the font shown in a browser, self-contained. The
// WOFF2 font is inside it as a data URL; the page shows a line of sample
// text, the font's name, cell and origin, and every glyph with its code,
// its character's Unicode value and name, at 1, 2 and 3 times its pixel
// size.
//
// A font pixel must fall on whole device pixels, also on a display scaled
// by 1.25 or 1.5, where a CSS pixel is not one. A script sets the page's
// pixel unit so that a font pixel is the nearest whole number of device
// pixels (at least one), and once the font is there moves each run of the
// font's text onto the nearest device pixel, which the page's layout of
// other text seldom leaves it on. The first line of the page, at its top
// left corner, is the sample at 1×.

#include <string>
#include <vector>

#include "base/base64.h"
#include "base/hextext.h"
#include "base/printable.h"
#include "base/utf8.h"
#include "charsets/charactermap.h"
#include "font/glyphcharacters.h"
#include "formats/fontformat.h"
#include "formats/html/unicodenames.h"

namespace glyph {

extern const FontFormat kWoff2Format;

namespace {

constexpr std::string_view kSample = "The quick brown fox jumps over the lazy dog. 0123456789";

// Whether a browser draws the character as a glyph of the font: not a
// control character, which HTML text does not show.
bool drawable(char32_t character) {
    return character != kNoUnicode && character >= 0x20 && !(character >= 0x7F && character <= 0x9F);
}

// The sample, of the characters the font has.
std::string sampleOf(const UnicodeMap& unicode) {
    std::string sample;
    for (const char c : kSample)
        for (const char32_t character : unicode)
            if (character == char32_t(c)) {
                sample += c;
                break;
            }
    return sample;
}

std::string woff2Of(const BitmapFont& font) {
    std::vector<uint8_t> bytes;
    kWoff2Format.write(font, [&bytes](const uint8_t* data, size_t size) { bytes.insert(bytes.end(), data, data + size); });
    return base64(bytes);
}

std::string styleOf(const BitmapFont& font) {
    const std::string h = std::to_string(font.layout.height);
    return "@font-face { font-family: \"Specimen\"; src: url(\"data:font/woff2;base64," + woff2Of(font) +
           "\") format(\"woff2\"); }\n"
           "html { --px: 1px; }\n"
           "body { margin: 0; background: #fff; color: #000; font: 14px/1.5 sans-serif; }\n"
           ".f { display: inline-block; font-family: \"Specimen\"; font-kerning: none; font-variant-ligatures: none; "
           "line-height: 1; white-space: pre; -webkit-font-smoothing: none; }\n"
           ".x1 { font-size: calc(" + h + " * var(--px)); }\n"
           ".x2 { font-size: calc(" + h + " * 2 * var(--px)); }\n"
           ".x3 { font-size: calc(" + h + " * 3 * var(--px)); }\n"
           "#sample { display: block; margin: 0; }\n"
           "main { padding: 16px; }\n"
           "p.f { display: block; margin: 16px 0; white-space: pre-wrap; }\n"
           "table { border-collapse: collapse; }\n"
           "th, td { padding: 6px 10px; text-align: left; vertical-align: middle; border-top: 1px solid #ccc; }\n"
           "td.n { font-size: 12px; }\n";
}

void writeHtmlSpecimen(const BitmapFont& font, const ByteSink& sink) {
    requireGlyphs(font);
    const Layout& layout = font.layout;
    const UnicodeMap unicode = unicodeOfGlyphs(layout);
    const std::string family = xmlText(font.family), sample = xmlText(sampleOf(unicode));
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width\">\n<title>" + family + "</title>\n<style>\n" +
        styleOf(font) +
        "</style>\n<script>\n"
        "// A font pixel is a whole number of device pixels, at least one.\n"
        "document.documentElement.style.setProperty(\"--px\", Math.max(1, Math.round(devicePixelRatio)) / devicePixelRatio + \"px\");\n"
        "// Each run of the font's text starts on a device pixel.\n"
        "document.fonts.ready.then(() => {\n"
        "  const snap = (v) => Math.round(v * devicePixelRatio) / devicePixelRatio - v;\n"
        "  for (const run of document.querySelectorAll(\".f\")) {\n"
        "    const box = run.getBoundingClientRect();\n"
        "    run.style.transform = \"translate(\" + snap(box.left) + \"px, \" + snap(box.top) + \"px)\";\n"
        "  }\n"
        "});\n"
        "</script>\n</head>\n<body>\n"
        "<div id=\"sample\" class=\"f x1\">" + sample + "</div>\n<main>\n<h1>" + family + "</h1>\n<p>" +
        xmlText(font.kindName) + ": " + std::to_string(layout.glyphCount) + " glyphs in a cell of " +
        std::to_string(layout.width) + " \u00D7 " + std::to_string(layout.height) + " pixels. " + xmlText(font.origin) +
        ".</p>\n<p class=\"f x2\">" + sample + "</p>\n<p class=\"f x3\">" + sample + "</p>\n"
        "<table>\n<tr><th>code</th><th>character</th><th>1\u00D7</th><th>2\u00D7</th><th>3\u00D7</th></tr>\n";
    for (int32_t g = 0; g < layout.glyphCount; ++g) {
        const char32_t character = unicode[size_t(g)];
        page += "<tr><td>0x" + hexText(layout.firstCode + g, 2) + "</td><td class=\"n\">";
        if (character == kNoUnicode) {
            page += "no character</td><td></td><td></td><td></td></tr>\n";
            continue;
        }
        page += "U+" + hexText(int64_t(character), 4) + " " + xmlText(unicodeName(character)) + "</td>";
        const std::string drawn = drawable(character) ? xmlText(utf8(character)) : "";
        for (const char* size : {"x1", "x2", "x3"})
            page += std::string("<td><span class=\"f ") + size + "\">" + drawn + "</span></td>";
        page += "</tr>\n";
    }
    page += "</table>\n</main>\n</body>\n</html>\n";
    sink(reinterpret_cast<const uint8_t*>(page.data()), page.size());
}

}  // namespace

extern const FontFormat kHtmlFormat{"html", ".html",
                                    "a specimen page: the font as WOFF2 inside it, a sample line and every glyph with "
                                    "its code and Unicode name at 1, 2 and 3 times its pixel size, exact in a browser",
                                    writeHtmlSpecimen, nullptr, nullptr, false, true, true};

}  // namespace glyph
