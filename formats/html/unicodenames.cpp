#include "formats/html/unicodenames.h"

#include <unicode/uchar.h>

namespace glyph {

std::string unicodeName(char32_t character) {
    char name[128];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = u_charName(UChar32(character), U_UNICODE_CHAR_NAME, name, sizeof name, &error);
    if (U_SUCCESS(error) && length > 0) return std::string(name, size_t(length));
    if (u_charType(UChar32(character)) == U_CONTROL_CHAR) return "<control>";
    if (u_charType(UChar32(character)) == U_PRIVATE_USE_CHAR) return "<private use>";
    return "<unnamed>";
}

}  // namespace glyph
