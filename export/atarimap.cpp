#include "export/atarimap.h"

#include <unordered_set>

namespace glyph {

const UnicodeMap& atariStUnicode() {
    static constexpr UnicodeMap kAtariSt{{
#include "atarimap_table.inc"
    }};
    return kAtariSt;
}

UnicodeMap withoutRepeats(const UnicodeMap& map) {
    UnicodeMap kept = map;
    std::unordered_set<char32_t> taken;
    for (char32_t& unicode : kept)
        if (unicode != kNoUnicode && !taken.insert(unicode).second) unicode = kNoUnicode;
    return kept;
}

}  // namespace glyph
