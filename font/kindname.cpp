/*
 * Turns kind names into layouts and layouts back into names. Parsing cuts the name at its dashes
 * and takes the parts strictly in order: cell, arrangement, optional count with first code,
 * optional bit order. Each step either uses up its part or leaves it to the next, and whatever is
 * left at the end is refused. kindName writes the parts in the same order, so both must change
 * together.
 */
#include "font/kindname.h"

#include <charconv>
#include <vector>

#include "font/fontkind.h"

namespace glyph {

namespace {

constexpr std::string_view kLines = "lines", kGlyphs = "glyphs", kLeftmostLow = "lsb";

// A decimal number of at most five digits, and nothing else.
std::optional<int32_t> smallNumber(std::string_view text) {
    // Five digits can't overflow an int32_t. "0" passes but "08" doesn't, so a number has one
    // spelling.
    if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first non-digit, so "8a" is caught only by comparing `end`.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Gives at least one part, an empty one for empty text, so callers may index part 0 unchecked. The
// parts are views into `text`.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (size_t from = 0;;) {
        const size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

ParsedKind refused(std::string problem) { return {std::nullopt, std::move(problem)}; }

}  // namespace

ParsedKind parseKindName(std::string_view name) {
    // Has to come first: a bare "8x16" names no arrangement and would be refused below.
    for (const FontKind& kind : kFontKinds)
        if (kind.name == name) return {kind.layout, {}};
    const std::string quoted = "\"" + std::string(name) + "\"";
    const std::vector<std::string_view> parts = split(name, '-');
    const std::vector<std::string_view> cell = split(parts[0], 'x');
    std::optional<int32_t> width, height;
    // "8x16x2" splits into three parts, so both numbers stay unset and the name is refused.
    if (cell.size() == 2) width = smallNumber(cell[0]), height = smallNumber(cell[1]);
    if (!width || !height)
        return refused("unknown kind " + quoted + ": a kind is 6x6, 8x8, 8x16, 16x32 or a cell WxH with its "
                       "arrangement, as in 8x14-glyphs");
    const std::string cellText(parts[0]);
    if (parts.size() < 2)
        return refused("unknown kind " + quoted + ": say how the glyphs lie, as in " + cellText + "-glyphs (glyph after glyph) or " +
                       cellText + "-lines (scan lines side by side)");
    if (*width < 1 || *width > kMaxCellWidth || *height < 1 || *height > kMaxCellHeight)
        return refused("kind " + quoted + ": a cell is 1 to " + std::to_string(kMaxCellWidth) + " pixels wide and 1 to " +
                       std::to_string(kMaxCellHeight) + " high");

    size_t next = 1;
    Layout layout;
    if (parts[next] == kLines) layout = scanLineLayout(*width, *height);
    else if (parts[next] == kGlyphs) layout = glyphAfterGlyphLayout(*width, *height);
    else return refused("kind " + quoted + ": the arrangement is lines or glyphs, not \"" + std::string(parts[next]) + "\"");
    ++next;

    // Any part here other than "lsb" is taken for a count, so a misspelt "lsb" gets the message
    // about counts.
    if (next < parts.size() && parts[next] != kLeftmostLow) {
        const std::vector<std::string_view> range = split(parts[next], '@');
        const std::optional<int32_t> count = smallNumber(range[0]);
        // Without "@" the first code is 0; "96@" has an empty second part and is refused.
        const std::optional<int32_t> first = range.size() == 2 ? smallNumber(range[1]) : std::optional<int32_t>(0);
        // The last code may be at most 65535: 96@65440 just fits, 96@65441 doesn't.
        if (range.size() > 2 || !count || !first || *count < 1 || *count > kMaxGlyphCount || *first + *count > 65536)
            return refused("kind " + quoted + ": the glyph count is 1 to " + std::to_string(kMaxGlyphCount) +
                           ", optionally with the first character code after @, as in 96@32");
        // Built anew with the count, which replaces the whole layout; the first code and bit order
        // must therefore be set afterwards.
        const Layout counted = layout.arrangement == Arrangement::ScanLines ? scanLineLayout(*width, *height, *count)
                                                                            : glyphAfterGlyphLayout(*width, *height, *count);
        layout = counted;
        layout.firstCode = *first;
        ++next;
    }
    if (next < parts.size() && parts[next] == kLeftmostLow) {
        layout.bitOrder = BitOrder::LeftmostLow;
        ++next;
    }
    // Also catches parts in the wrong order: in "8x14-glyphs-lsb-96" the "96" is left over.
    if (next < parts.size())
        return refused("kind " + quoted + ": unexpected \"" + std::string(parts[next]) +
                       "\" (a kind is WxH-lines or WxH-glyphs, then COUNT[@FIRST], then lsb)");
    return {layout, {}};
}

std::string kindName(const Layout& layout) {
    // "8x16-lines" parses to the TOS layout, so it comes back as plain "8x16".
    if (const FontKind* kind = tosKindOf(layout)) return std::string(kind->name);
    std::string name = std::to_string(layout.width) + "x" + std::to_string(layout.height) + "-" +
                       std::string(layout.arrangement == Arrangement::ScanLines ? kLines : kGlyphs);
    // A first code needs the count before it, even the usual 256, as in "-256@32".
    if (layout.glyphCount != 256 || layout.firstCode != 0) name += "-" + std::to_string(layout.glyphCount);
    if (layout.firstCode != 0) name += "@" + std::to_string(layout.firstCode);
    if (layout.bitOrder == BitOrder::LeftmostLow) name += "-" + std::string(kLeftmostLow);
    return name;
}

}  // namespace glyph
