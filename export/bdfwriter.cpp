#include "export/bdfwriter.h"

#include <cstdio>
#include <string>
#include <vector>

#include "export/glyphbits.h"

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

}  // namespace

void writeBdf(const BitmapFont& font, const UnicodeMap& unicode, const ByteSink& sink) {
    requireGlyphs(font);
    const TFontSymbols& symbols = font.glyphs;
    const int width = font.layout.width, height = font.layout.height;
    const FontMetrics& metrics = font.metrics;
    const int ascent = metrics.top + 1;  // the baseline row is above the baseline
    const int descent = metrics.bottom;
    const UnicodeMap encoding = withoutRepeats(unicode);

    const std::string xlfd = textf("-Glyphoscope-Atari-Medium-R-Normal--%d-%d-%d-%d-C-%d-ISO10646-1", height,
                                    height * 10, kResolution, kResolution, width * 10);
    std::vector<std::string> properties = {
        "FOUNDRY \"Glyphoscope\"",
        "FAMILY_NAME \"Atari\"",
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
    if (encoding[' '] != kNoUnicode) properties.push_back(textf("DEFAULT_CHAR %u", unsigned(encoding[' '])));

    std::string text = "STARTFONT 2.1\n";
    text += "COMMENT " + font.description + ", extracted by Glyphoscope\n";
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
        if (character != kNoUnicode) {
            text += textf(character > 0xFFFF ? "STARTCHAR u%05X\n" : "STARTCHAR uni%04X\n", unsigned(character));
            text += textf("ENCODING %u\n", unsigned(character));
        } else {
            text += textf("STARTCHAR atari%02X\n", unsigned(code));
            text += textf("ENCODING -1 %zu\n", code);
        }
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

}  // namespace glyph
