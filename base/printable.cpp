#include "base/printable.h"

#include <cstdint>

namespace glyph {

namespace {

void appendHexByte(std::string& out, uint8_t byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

}  // namespace

size_t utf8SequenceLength(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

std::string escapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const uint8_t byte = static_cast<uint8_t>(text[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            if (byte == '\\') out += '\\';
            out += static_cast<char>(byte);
            ++at;
        } else if (byte == '\t' || byte == '\n' || byte == '\r') {
            out += byte == '\t' ? "\\t" : byte == '\n' ? "\\n" : "\\r";
            ++at;
        } else if (byte < 0x80) {
            appendHexByte(out, byte);
            ++at;
        } else if (const size_t length = utf8SequenceLength(text.substr(at));
                   length != 0 && !(byte == 0xC2 && static_cast<uint8_t>(text[at + 1]) <= 0x9F)) {
            out.append(text.substr(at, length));
            at += length;
        } else {
            // A C1 control (C2 80..C2 9F) is escaped byte by byte, like any
            // byte that is not UTF-8.
            appendHexByte(out, byte);
            ++at;
        }
    }
    return out;
}

std::optional<std::string> unescapeControls(std::string_view printed) {
    std::string text;
    text.reserve(printed.size());
    for (size_t at = 0; at < printed.size(); ++at) {
        if (printed[at] != '\\') {
            text += printed[at];
            continue;
        }
        if (++at == printed.size()) return std::nullopt;
        switch (printed[at]) {
            case '\\': text += '\\'; break;
            case 't': text += '\t'; break;
            case 'n': text += '\n'; break;
            case 'r': text += '\r'; break;
            case 'x': {
                auto digit = [&](size_t i) -> int {
                    if (i >= printed.size()) return -1;
                    const char c = printed[i];
                    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
                };
                const int high = digit(at + 1), low = digit(at + 2);
                if (high < 0 || low < 0) return std::nullopt;
                text += static_cast<char>(high << 4 | low);
                at += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    return text;
}

std::string xmlText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace glyph
