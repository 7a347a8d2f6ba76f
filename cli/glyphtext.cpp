#include "cli/glyphtext.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "base/hextext.h"
#include "base/utf8.h"
#include "charsets/charactermap.h"

namespace glyph::cli {

namespace {

constexpr size_t kLineWidth = 80;
constexpr size_t kGap = 2;         // columns between glyphs
constexpr size_t kLabelWidth = 4;  // "41 A"

// Indexed by (upper pixel << 1) | lower pixel.
constexpr const char* kHalfBlocks[] = {" ", "\u2584", "\u2580", "\u2588"};

// The code, and the character where printing it shows it.
struct Label {
    std::string text;
    size_t columns;
};

// The columns a terminal gives `character`: two for the emoji and the East
// Asian wide characters a set can hold (the Atari's clock and bell), one
// for the rest.
size_t columnsOf(char32_t c) {
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
                      (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x1F900 && c <= 0x1F9FF) || c >= 0x20000;
    return wide ? 2 : 1;
}

// Private-use characters are the program's names for pictures Unicode
// lacks (charsets/charsetinfo.h): no terminal font draws them.
bool privateUse(char32_t c) { return c >= 0xE000 && c <= 0xF8FF; }

Label label(CharacterSet set, int code) {
    Label label{hexText(code, 2), 0};
    label.columns = label.text.size();
    const char32_t character = unicodeOf(set, code);
    if (character > 0x20 && character != 0x7F && character != kNoUnicode && !privateUse(character)) {
        label.text += " " + utf8(character);
        label.columns += 1 + columnsOf(character);
    }
    return label;
}

void trimRight(std::string& line) {
    line.erase(line.find_last_not_of(' ') + 1);
}

}  // namespace

void printGlyphs(const Layout& layout, const TFontSymbols& symbols, const std::vector<int>& codes, std::ostream& out) {
    if (symbols.empty() || codes.empty()) return;
    const size_t height = symbols.front().size();
    const size_t width = height ? symbols.front().front().size() : 0;
    const size_t cellWidth = std::max(width, kLabelWidth);
    const size_t perBand = std::max<size_t>(1, (kLineWidth + kGap) / (cellWidth + kGap));

    for (size_t first = 0; first < codes.size(); first += perBand) {
        const size_t last = std::min(codes.size(), first + perBand);
        if (first > 0) out << '\n';

        std::string line;
        for (size_t i = first; i < last; ++i) {
            const Label heading = label(layout.characters, codes[i]);
            line += heading.text + std::string(cellWidth + kGap - heading.columns, ' ');
        }
        trimRight(line);
        out << line << '\n';

        for (size_t row = 0; row < height; row += 2) {
            line.clear();
            for (size_t i = first; i < last; ++i) {
                const TCharMatrix& matrix = symbols[static_cast<size_t>(codes[i] - layout.firstCode)];
                for (size_t x = 0; x < width; ++x) {
                    const int upper = matrix[row][x] ? 1 : 0;
                    const int lower = row + 1 < height && matrix[row + 1][x] ? 1 : 0;
                    line += kHalfBlocks[upper << 1 | lower];
                }
                line += std::string(cellWidth - width + kGap, ' ');
            }
            trimRight(line);
            out << line << '\n';
        }
    }
}

}  // namespace glyph::cli
