#include "formats/gem/gemreader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "formats/gem/gemwriter.h"

namespace glyph {

namespace {

constexpr size_t kHeaderBytes = 88;
constexpr uint16_t kFlagFormInAtariOrder = 0x0004;

struct Header {
    bool intel;
    uint32_t first, last, top, flags, offsetTable, formData, formWidth, formHeight;
};

// The header read in one byte order, or why it does not fit the file.
std::optional<Header> headerIn(std::span<const uint8_t> b, bool intel, std::string& problem) {
    const auto u16 = [&](size_t at) { return intel ? uint32_t(b[at] | b[at + 1] << 8) : uint32_t(b[at] << 8 | b[at + 1]); };
    const auto u32 = [&](size_t at) { return intel ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2); };
    const Header h{intel, u16(36), u16(38), u16(40), u16(66), u32(72), u32(76), u16(80), u16(82)};
    const uint64_t count = uint64_t(h.last) - h.first + 1;
    if (h.first > h.last) problem = "its last character comes before its first";
    else if (h.formHeight < 1 || h.formHeight > uint32_t(kMaxFileCell) || h.formWidth < 1)
        problem = "a form of " + std::to_string(h.formWidth) + " bytes by " + std::to_string(h.formHeight) + " lines";
    else if (h.offsetTable < kHeaderBytes || h.offsetTable + 2 * (count + 1) > b.size())
        problem = "its character offset table lies outside the file";
    else if (h.formData < kHeaderBytes || h.formData + uint64_t(h.formWidth) * h.formHeight > b.size())
        problem = "its form lies outside the file";
    else
        return h;
    return std::nullopt;
}

// The header in the order it holds together in, Intel's first.
Header headerOf(std::span<const uint8_t> bytes) {
    std::string intelProblem, motorolaProblem;
    if (bytes.size() < kHeaderBytes) throw GlyphError(badFontFileText("GEM", "the header is cut short"));
    if (std::optional<Header> h = headerIn(bytes, true, intelProblem)) return *h;
    if (std::optional<Header> h = headerIn(bytes, false, motorolaProblem)) return *h;
    throw GlyphError(badFontFileText("GEM", intelProblem + " (in Intel byte order; in Motorola order " + motorolaProblem + ")"));
}

}  // namespace

bool looksLikeGem(std::span<const uint8_t> bytes) {
    std::string problem;
    return bytes.size() >= kHeaderBytes && (headerIn(bytes, true, problem) || headerIn(bytes, false, problem));
}

FontFile readGemFile(std::span<const uint8_t> bytes) {
    const Header h = headerOf(bytes);
    const size_t count = size_t(h.last - h.first + 1);
    std::vector<uint32_t> offsets(count + 1);
    for (size_t i = 0; i <= count; ++i) {
        const size_t at = h.offsetTable + 2 * i;
        offsets[i] = h.intel ? uint32_t(bytes[at] | bytes[at + 1] << 8) : uint32_t(bytes[at] << 8 | bytes[at + 1]);
        if (offsets[i] > h.formWidth * 8 || (i > 0 && offsets[i] < offsets[i - 1]))
            throw GlyphError(badFontFileText("GEM", "its character offset table does not rise within the form"));
    }
    // The form as the Atari holds it: each line's bytes leftmost pixel first.
    std::vector<uint8_t> form(bytes.begin() + h.formData, bytes.begin() + h.formData + size_t(h.formWidth) * h.formHeight);
    if (h.intel && !(h.flags & kFlagFormInAtariOrder))
        for (size_t i = 0; i + 1 < form.size(); i += 2) std::swap(form[i], form[i + 1]);

    FontFile font;
    font.format = "GEM";
    font.height = int32_t(h.formHeight);
    for (size_t c = 0; c < count; ++c) font.width = std::max(font.width, int32_t(offsets[c + 1] - offsets[c]));
    requireReadableSize("GEM", int64_t(count), font.width, font.height);
    if (h.top < h.formHeight) font.baselineRow = int32_t(h.top);
    font.meaning = GlyphMeaning::CodesInSet;
    const size_t end = h.formData + form.size();
    const std::string_view tag = kGemCodePage437Tag;
    const bool pcCodes = bytes.size() - end >= tag.size() && std::equal(tag.begin(), tag.end(), bytes.begin() + long(end));
    font.codeSet = pcCodes ? CharacterSet::CodePage437 : CharacterSet::AtariSt;
    for (size_t c = 0; c < count; ++c) {
        const int32_t width = int32_t(offsets[c + 1] - offsets[c]);
        if (width == 0) continue;  // a character the font does not have
        FontFileGlyph& glyph = font.glyphs.emplace_back();
        glyph.code = int32_t(h.first + c);
        for (uint32_t row = 0; row < h.formHeight; ++row) {
            std::vector<uint8_t>& cells = glyph.cells.emplace_back(size_t(width));
            for (int32_t x = 0; x < width; ++x) {
                const size_t bit = size_t(offsets[c]) + size_t(x);
                cells[size_t(x)] = form[row * h.formWidth + bit / 8] >> (7 - bit % 8) & 1;
            }
        }
    }
    if (font.glyphs.empty()) throw GlyphError(badFontFileText("GEM", "no character has a pixel of width"));
    return font;
}

}  // namespace glyph
