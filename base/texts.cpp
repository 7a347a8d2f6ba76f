#include "base/texts.h"

#include <algorithm>

#include "base/hextext.h"
#include "base/printable.h"

#include <utility>

namespace glyph {

std::string offsetStatusText(int32_t offset) { return "Offset: 0x" + offsetHex(offset); }

std::string glyphStatusText(int32_t code) {
    return "Char: " + std::to_string(code) + " (0x" + hexText(code, 2) + ")";
}

std::string savedAsText(const std::string& name) { return "Saved as: " + name; }

std::vector<std::string> bitmapFontRefusedText(const std::string& family, const std::string& path) {
    return {
        "Note: fontconfig here refuses bitmap-only fonts (as Debian's 70-no-bitmaps.conf does), so GTK and Pango "
        "programs will not use \"" + family + "\" from " + path + ".",
        "To accept this family and no other, save these lines as "
        "~/.config/fontconfig/conf.d/50-accept-bitmap-fonts.conf (one <pattern> a family) and put the font in "
        "~/.local/share/fonts:",
        "<?xml version=\"1.0\"?>",
        "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">",
        "<fontconfig><selectfont><acceptfont>",
        "<pattern><patelt name=\"family\"><string>" + xmlText(family) + "</string></patelt></pattern>",
        "</acceptfont></selectfont></fontconfig>",
    };
}

std::string offsetPastEndText(int64_t offset, int64_t fileSize) {
    return kOffsetPastEnd + longOffsetHex(offset) + " is past the end of the file (" + std::to_string(fileSize) +
           " bytes)";
}

std::string noSignatureText(std::string_view kindName) {
    return std::string(kindName) + " fonts have no signature to find them by: give --offset";
}

std::string noCharsInFontText(int first, int last) {
    return "The font has none of the characters of --chars: its codes are " + hexText(first, 2) + " to " +
           hexText(last, 2);
}

std::string fontCutShortText(int64_t missing, int64_t fontSize) {
    return "Warning: the file ends inside the font: the last " + std::to_string(missing) + " of its " +
           std::to_string(fontSize) + " bytes are missing and drawn blank";
}

std::string badFontFileText(std::string_view format, std::string_view problem) {
    return kBadFontFile + std::string(format) + "): " + std::string(problem);
}

std::string otherCellText(int32_t fontWidth, int32_t fontHeight, std::string_view kindName, int32_t kindWidth,
                          int32_t kindHeight) {
    return kOtherCell + std::to_string(fontWidth) + "x" + std::to_string(fontHeight) + ", the cell of " +
           std::string(kindName) + " is " + std::to_string(kindWidth) + "x" + std::to_string(kindHeight) +
           ": --fit puts in each glyph that fits, on the kind's baseline";
}

std::string patchCountsText(int32_t replaced, int32_t kept, std::string_view kindName) {
    return "Replaced " + std::to_string(replaced) + " of the " + std::to_string(replaced + kept) + " glyphs of the " +
           std::string(kindName) + " font, kept " + std::to_string(kept);
}

std::string withoutPlaceText(size_t count, std::string_view kindName, std::string_view what) {
    return "No place in " + std::string(kindName) + " for " + std::to_string(count) + " of the font's characters: " +
           std::string(what);
}

std::string tooLargeText(size_t count, std::string_view kindName, std::string_view what) {
    return "Refused " + std::to_string(count) + " glyphs with ink outside the " + std::string(kindName) + " cell: " +
           std::string(what);
}

namespace {

// Sorted, each value once, runs joined: "A-B, C" with `name` spelling each.
template <typename Value, typename Name>
std::string rangesText(std::vector<Value> values, Name name) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    std::string text;
    for (size_t i = 0; i < values.size();) {
        size_t j = i;
        while (j + 1 < values.size() && values[j + 1] == values[j] + 1) ++j;
        text += (text.empty() ? "" : ", ") + name(values[i]) + (j > i ? "-" + name(values[j]) : "");
        i = j + 1;
    }
    return text;
}

}  // namespace

std::string unicodeRangesText(std::vector<char32_t> characters) {
    return rangesText(std::move(characters), [](char32_t c) { return "U+" + hexText(int32_t(c), 4); });
}

std::string codeRangesText(std::vector<int32_t> codes) {
    return "codes " + rangesText(std::move(codes), [](int32_t c) { return "0x" + hexText(c, 2); });
}

std::string patchCutShortText(int64_t missing, int64_t fontSize) {
    return "Warning: the file ends inside the font: the last " + std::to_string(missing) + " of its " +
           std::to_string(fontSize) + " bytes are missing, and only those inside the file are written";
}

std::string archiveErrorText(const std::string& reason) { return std::string(kStreamReadError) + ": " + reason; }

std::string msaTrackText(int track, int side, const std::string& what) {
    return "MSA track " + std::to_string(track) + ", side " + std::to_string(side) + " " + what;
}

std::string sizeText(int64_t bytes) {
    for (const auto& [shift, unit] : {std::pair{40, 'T'}, {30, 'G'}, {20, 'M'}, {10, 'K'}})
        if (bytes > 0 && bytes % (int64_t{1} << shift) == 0) return std::to_string(bytes >> shift) + unit;
    return std::to_string(bytes);
}

std::string nestedTooDeepText(int depth) {
    return std::string(kNote) + "nested deeper than " + std::to_string(depth) + " (--depth): searched as it is, not opened";
}

std::string expansionLimitText(int64_t limit) {
    return std::string(kNote) + "searched only its first " + sizeText(limit) +
           " bytes, the most one member or compressed stream gives (--limit)";
}

std::string totalLimitText(int64_t limit, int64_t timesLimit) {
    return std::string(kNote) + "searched only this far: " + sizeText(limit) + " bytes expanded out of one file is the most (" +
           std::to_string(timesLimit) + " times --limit)";
}

std::string streamFailedText(std::string_view format, const std::string& reason, int64_t content) {
    return std::string(kNote) + "the " + std::string(format) + " stream is " +
           (reason.empty() ? std::string("cut short") : "damaged (" + reason + ")") + " after " + std::to_string(content) +
           " bytes of content: searched up to there";
}

bool isProgramText(std::string_view text) {
    for (const char* whole : kWholeTexts)
        if (text == whole) return true;
    for (const char* beginning : kTextBeginnings)
        if (text.starts_with(beginning)) return true;
    return false;
}

}  // namespace glyph
