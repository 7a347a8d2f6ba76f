#include "formats/bdf/bdfwriter.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "font/glyphcharacters.h"
#include "formats/bdf/bdfreader.h"
#include "formats/fontformat.h"
#include "formats/glyphbits.h"

namespace glyph {

namespace {

// Point sizes at 72 dpi equal pixel sizes, which keeps the XLFD plain.
constexpr int kResolution = 72;

std::string textf(const char* pattern, auto... values) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

std::string hexRow(const std::vector<uint8_t>& cells) {
    std::string row;
    for (uint8_t byte : packRow(cells)) row += textf("%02X", byte);
    return row;
}

// The family as an XLFD field: printable ASCII without the characters the
// name's syntax takes ("-" between fields, "?" and "*" in patterns, ","
// and the quote), each of the others "_".
std::string xlfdFamilyOf(const std::string& family) {
    constexpr std::u32string_view kTaken = U"-?*,\"";
    std::string field;
    for (const char32_t c : decodeUtf8(family))
        field += c >= U' ' && c < 0x7F && kTaken.find(c) == std::u32string_view::npos ? char(c) : '_';
    return field;
}

// The family as a BDF string: in quotes, a quote in it doubled.
std::string quoted(const std::string& text) {
    std::string string = "\"";
    for (const char c : text) string += c == '"' ? std::string("\"\"") : std::string(1, c);
    return string + "\"";
}

}  // namespace

void writeBdf(const BitmapFont& font, const UnicodeMap& unicode, const ByteSink& sink) {
    requireGlyphs(font);
    const TFontSymbols& symbols = font.glyphs;
    const int width = font.layout.width, height = font.layout.height;
    const FontMetrics& metrics = font.metrics;
    const int ascent = metrics.top + 1;  // the baseline row is above the baseline
    const int descent = metrics.bottom;
    if (unicode.size() != symbols.size()) throw std::invalid_argument("the Unicode table has not one entry per glyph");
    const UnicodeMap encoding = withoutRepeats(unicode);
    const std::string xlfd = "-Glyphoscope-" + xlfdFamilyOf(font.family) +
                             textf("-Medium-R-Normal--%d-%d-%d-%d-C-%d-ISO10646-1", height, height * 10, kResolution,
                                   kResolution, width * 10);
    std::vector<std::string> properties = {
        "FOUNDRY \"Glyphoscope\"",
        "FAMILY_NAME " + quoted(font.family),
        "WEIGHT_NAME \"Medium\"",
        "SLANT \"R\"",
        "SETWIDTH_NAME \"Normal\"",
        "ADD_STYLE_NAME \"\"",
        textf("PIXEL_SIZE %d", height),
        textf("POINT_SIZE %d", height * 10),
        textf("RESOLUTION_X %d", kResolution),
        textf("RESOLUTION_Y %d", kResolution),
        "SPACING \"C\"",
        textf("AVERAGE_WIDTH %d", width * 10),
        "CHARSET_REGISTRY \"ISO10646\"",
        "CHARSET_ENCODING \"1\"",
        textf("FONT_ASCENT %d", ascent),
        textf("FONT_DESCENT %d", descent),
    };
    // Unknown characters show as the space, where the table has one.
    if (std::find(encoding.begin(), encoding.end(), U' ') != encoding.end()) properties.push_back("DEFAULT_CHAR 32");

    std::string text = "STARTFONT 2.1\n";
    text += "COMMENT " + font.origin + "\n";
    text += "FONT " + xlfd + "\n";
    text += textf("SIZE %d %d %d\n", height, kResolution, kResolution);
    text += textf("FONTBOUNDINGBOX %d %d 0 %d\n", width, height, -descent);
    text += textf("STARTPROPERTIES %zu\n", properties.size());
    for (const std::string& property : properties) text += property + "\n";
    text += "ENDPROPERTIES\n";
    text += textf("CHARS %zu\n", symbols.size());

    // SWIDTH is the advance in thousandths of the point size.
    const int scalableWidth = width * 1000 / height;
    for (size_t code = 0; code < symbols.size(); ++code) {
        const char32_t character = encoding[code];
        const int32_t characterCode = font.layout.firstCode + int32_t(code);
        text += "STARTCHAR " + glyphNameOf(font.layout.characters, characterCode, character) + "\n";
        // X11 takes 16-bit encodings only (bdftopcf refuses the rest): a
        // character past U+FFFF is said by the glyph's name alone, "u1FBF0",
        // as FontForge and the glyph-naming rules read it. An unencoded
        // glyph has no second number: bdftopcf would take it for a character.
        if (character != kNoUnicode && character <= 0xFFFF) text += textf("ENCODING %u\n", unsigned(character));
        else text += "ENCODING -1\n";
        text += textf("SWIDTH %d 0\n", scalableWidth);
        text += textf("DWIDTH %d 0\n", width);
        text += textf("BBX %d %d 0 %d\n", width, height, -descent);
        text += "BITMAP\n";
        for (const std::vector<uint8_t>& cells : symbols[code]) text += hexRow(cells) + "\n";
        text += "ENDCHAR\n";
    }
    text += "ENDFONT\n";
    sink(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

extern const FontFormat kBdfFormat{
    "bdf", ".bdf", "BDF 2.1 in Unicode (ISO10646-1), for X11 (bdftopcf) and font editors",
    [](const BitmapFont& font, const ByteSink& sink) { writeBdf(font, unicodeOfGlyphs(font.layout), sink); },
    looksLikeBdf, [](std::span<const uint8_t> bytes, const Layout&) { return readBdfFile(bytes); }};

}  // namespace glyph
