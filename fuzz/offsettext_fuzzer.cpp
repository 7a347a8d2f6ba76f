// The offset box's text alone: the parser against a plain reading of the
// rule (hexadecimal digits only, trimmed of codes up to 32, worth at most
// 32 bits), and the Show command taking the text; and the command line's
// file positions (0x allowed, worth at most 2^63 - 1) the same way, and its
// kind names.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/errors.h"
#include "base/hextext.h"
#include "font/glyphs.h"
#include "font/kindname.h"
#include "fuzzsupport.h"
#include "viewer/viewer.h"

namespace {

std::optional<uint32_t> plainReading(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
    if (text.size() > 8) return std::nullopt;
    return static_cast<uint32_t>(std::strtoul(std::string(text).c_str(), nullptr, 16));
}

std::optional<int64_t> plainFilePosition(std::string_view text) {
    if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
    if (text.size() > 16 || (text.size() == 16 && text.front() > '7')) return std::nullopt;
    return static_cast<int64_t>(std::strtoull(std::string(text).c_str(), nullptr, 16));
}

// An 8x8 signature at 0x10 in a small file, so that a good offset draws.
const std::string& imagePath() {
    static const std::string path = [] {
        std::vector<uint8_t> bytes(4096, 0x55);
        const uint8_t signature[] = {0x00, 0x18, 0x3C, 0x18};
        std::copy(std::begin(signature), std::end(signature), bytes.begin() + 0x10);
        const std::string file = glyph::fuzz::scratchFolder() + "/image.bin";
        glyph::fuzz::writeFile(file, bytes.data(), bytes.size());
        return file;
    }();
    return path;
}

// A kind name that parses names a valid layout, whose one name parses back
// to it, and whose glyphs decode from bytes that end anywhere.
void checkKindName(const std::string& text) {
    const glyph::ParsedKind kind = glyph::parseKindName(text);
    if (kind.layout.has_value() == !kind.problem.empty()) std::abort();
    if (!kind.layout) return;
    if (!glyph::layoutIsValid(*kind.layout)) std::abort();
    const glyph::ParsedKind again = glyph::parseKindName(glyph::kindName(*kind.layout));
    if (!again.layout || *again.layout != *kind.layout) std::abort();
    const std::vector<uint8_t> bytes(text.size() * 37 % 4096, 0xA5);
    const glyph::TFontSymbols glyphs = glyph::decodeGlyphs(*kind.layout, bytes);
    if (glyphs.size() != size_t(kind.layout->glyphCount)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glyph;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<int32_t> parsed = parseHexOffset(trimControls(text));
    const std::optional<uint32_t> expected = plainReading(text);
    if (parsed.has_value() != expected.has_value() || (parsed && static_cast<uint32_t>(*parsed) != *expected))
        std::abort();
    if (parsed && parseHexOffset(hexText(*parsed, 5)) != parsed) std::abort();
    const std::optional<int64_t> position = parseFilePosition(text);
    if (position != plainFilePosition(text)) std::abort();
    if (position && parseFilePosition(longOffsetHex(*position)) != position) std::abort();
    checkKindName(text);

    fuzz::FuzzScreen screen;
    screen.path = imagePath();
    screen.offsetBox = text;
    Viewer viewer(screen);
    try {
        const bool shown = viewer.ShowFont(screen.request());
        // Only a text that does not parse, or an empty one on a file with the
        // signature, can end Show without drawing.
        if (shown != (parsed.has_value() || trimControls(text).empty())) std::abort();
    } catch (const GlyphError& error) {
        fuzz::requireProgramText(error.what());
        if (!parsed) std::abort();  // a bad text ends Show with its message, not an error
    }
    return 0;
}
