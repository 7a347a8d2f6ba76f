#include "charsets/charactermap.h"

#include <cstdio>
#include <unordered_set>

#include "charsets/charsetinfo.h"

namespace glyph {

char32_t unicodeOf(CharacterSet set, int32_t code) {
    if (code < 0 || code > 255) return kNoUnicode;
    return characterSetInfo(set).table()[size_t(code)];
}

UnicodeMap withoutRepeats(UnicodeMap map) {
    std::unordered_set<char32_t> taken;
    for (char32_t& unicode : map)
        if (unicode != kNoUnicode && !taken.insert(unicode).second) unicode = kNoUnicode;
    return map;
}

std::string glyphNameOf(CharacterSet set, int32_t code, char32_t unicode) {
    char name[16];
    if (unicode != kNoUnicode) std::snprintf(name, sizeof name, unicode > 0xFFFF ? "u%05X" : "uni%04X", unsigned(unicode));
    else if (code > 255) std::snprintf(name, sizeof name, "code%04X", unsigned(code));
    else std::snprintf(name, sizeof name, "%s%02X", characterSetInfo(set).glyphNamePrefix.data(), unsigned(code));
    return name;
}

}  // namespace glyph
