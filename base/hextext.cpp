/*
 * Converts between numbers and hexadecimal text. The writers all end in hexDigits, which works on
 * an unsigned pattern, while the parsers share hexDigitValue and give up at the first character
 * that is not a digit, spaces included.
 */
#include "base/hextext.h"

namespace glyph {

std::string hexDigits(uint64_t bits, int minDigits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // The body runs at least once, so 0 gives "0". For 0x1A2 the digits 2, A and 1 are each put in
    // front.
    do {
        text.insert(text.begin(), kDigits[bits & 0xF]);
        bits >>= 4;
    } while (bits != 0);
    if (static_cast<int>(text.size()) < minDigits)
        text.insert(0, static_cast<size_t>(minDigits) - text.size(), '0');
    return text;
}

// Converting by way of 32 bits keeps -1 at eight F digits; widening it directly would give
// sixteen.
std::string hexText(int32_t value, int minDigits) { return hexDigits(static_cast<uint32_t>(value), minDigits); }

std::string longOffsetHex(int64_t offset) { return hexDigits(static_cast<uint64_t>(offset), 5); }

std::string_view trimControls(std::string_view text) {
    // Without the cast, bytes from 128 up would be negative where char is signed and would count
    // as controls.
    auto isControl = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isControl(text.front())) text.remove_prefix(1);
    while (!text.empty() && isControl(text.back())) text.remove_suffix(1);
    return text;
}

static int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<int32_t> parseHexOffset(std::string_view text) {
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        int digit = hexDigitValue(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<uint64_t>(digit);
        // Checking after each digit keeps the value within 32 bits, so the next multiplication by
        // 16 cannot overflow 64.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace glyph

namespace glyph {

std::optional<int64_t> parseFilePosition(std::string_view text) {
    // A bare "0x" is left empty and gives nothing.
    if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0) return std::nullopt;
        // Checked before the step: sixteen digits and more would wrap.
        if (value > (static_cast<uint64_t>(INT64_MAX) - static_cast<uint64_t>(digit)) / 16) return std::nullopt;
        value = value * 16 + static_cast<uint64_t>(digit);
    }
    return static_cast<int64_t>(value);
}

}  // namespace glyph
