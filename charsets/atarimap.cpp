#include "charsets/atarimap.h"

namespace glyph {

const CharacterTable& atariStUnicode() {
    static constexpr CharacterTable kAtariSt{{
#include "atarimap_table.inc"
    }};
    return kAtariSt;
}

}  // namespace glyph
