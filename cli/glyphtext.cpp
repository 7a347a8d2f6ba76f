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

// The code, and the character where printing it shows it; every character
// of the table takes one column.
struct Label {
    std::string text;
    size_t columns;
};

Label label(CharacterSet set, int code) {
    Label label{hexText(code, 2), 0};
    label.columns = label.text.size();
    const char32_t character = unicodeOf(set, code);
    if (character > 0x20 && character != 0x7F && character != kNoUnicode) {
        label.text += " " + utf8(character);
        label.columns += 2;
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
