/*
 * Marks every code of the list in a table of 65536 flags and reads the table back in ascending
 * order, so overlapping items merge, while one malformed item rejects the whole text.
 */
#include "cli/charrange.h"

#include <charconv>

namespace glyph::cli {

namespace {

constexpr int kCodes = 65536;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<int> parseCode(std::string_view text) {
    if (text.size() == 1 && !isDigit(text[0])) {
        const char c = text[0];
        if (c > ' ' && c < 0x7F && c != ',' && c != '-') return c;
        return std::nullopt;
    }
    int base = 10;
    // from_chars takes no 0x prefix, so it is cut off here. A bare "0x" stays decimal and is
    // refused below, as parsing stops at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    } else if (text.empty() || !isDigit(text[0])) {
        return std::nullopt;
    }
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // A minus can still follow 0x in TO, as in "1-0x-5", so negative values are refused too.
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value >= kCodes) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::vector<int>> parseCharRange(std::string_view text) {
    std::vector<bool> chosen(kCodes);
    while (true) {
        const size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        // "-" splits FROM and TO; a leading "-" would be an empty FROM.
        const size_t dash = item.find('-', 1);
        const std::optional<int> from = parseCode(item.substr(0, dash));
        const std::optional<int> to = dash == std::string_view::npos ? from : parseCode(item.substr(dash + 1));
        if (!from || !to || *from > *to) return std::nullopt;
        for (int code = *from; code <= *to; ++code) chosen[code] = true;
        if (comma == std::string_view::npos) break;
        // After a trailing comma this leaves an empty item, which the next round refuses.
        text.remove_prefix(comma + 1);
    }
    std::vector<int> codes;
    for (int code = 0; code < kCodes; ++code)
        if (chosen[code]) codes.push_back(code);
    return codes;
}

}  // namespace glyph::cli
