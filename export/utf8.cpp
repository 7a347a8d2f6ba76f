#include "export/utf8.h"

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

}  // namespace glyph
