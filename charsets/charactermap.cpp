#include "charsets/charactermap.h"

#include <cstdio>
#include <unordered_set>

#include "charsets/atarimap.h"
#include "charsets/cp437map.h"

namespace glyph {

char32_t unicodeOf(CharacterSet set, int32_t code) {
    if (code < 0 || code > 255) return kNoUnicode;
    const CharacterTable& table = set == CharacterSet::CodePage437 ? codePage437Unicode() : atariStUnicode();
    return table[size_t(code)];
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
    else std::snprintf(name, sizeof name, set == CharacterSet::CodePage437 ? "cp437_%02X" : "atari%02X", unsigned(code));
    return name;
}

}  // namespace glyph
