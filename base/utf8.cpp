#include "base/utf8.h"

#include "base/printable.h"

namespace glyph {

std::string utf8(char32_t unicode) {
    std::string bytes;
    if (unicode < 0x80) {
        bytes += static_cast<char>(unicode);
    } else if (unicode < 0x800) {
        bytes += static_cast<char>(0xC0 | (unicode >> 6));
        bytes += static_cast<char>(0x80 | (unicode & 0x3F));
    } else if (unicode < 0x10000) {
        bytes += static_cast<char>(0xE0 | (unicode >> 12));
        bytes += static_cast<char>(0x80 | ((unicode >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (unicode & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (unicode >> 18));
        bytes += static_cast<char>(0x80 | ((unicode >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((unicode >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (unicode & 0x3F));
    }
    return bytes;
}

std::string utf8(std::u32string_view text) {
    std::string bytes;
    for (const char32_t character : text) bytes += utf8(character);
    return bytes;
}

std::u32string decodeUtf8(std::string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::u32string characters;
    for (size_t at = 0; at < text.size();) {
        const uint8_t lead = static_cast<uint8_t>(text[at]);
        if (lead < 0x80) {
            characters += char32_t(lead);
            ++at;
        } else if (const size_t length = utf8SequenceLength(text.substr(at)); length == 0) {
            characters += kReplacement;
            ++at;
        } else {
            char32_t character = lead & (0x7F >> length);
            for (size_t i = 1; i < length; ++i) character = character << 6 | (static_cast<uint8_t>(text[at + i]) & 0x3F);
            characters += character;
            at += length;
        }
    }
    return characters;
}

bool isPrintableUtf8(std::string_view text) {
    const std::u32string characters = decodeUtf8(text);
    for (const char32_t character : characters)
        if (character < 0x20 || (character >= 0x7F && character <= 0x9F)) return false;
    // A replacement character that the text did not spell stands for a bad byte.
    return utf8(characters) == text;
}

}  // namespace glyph
