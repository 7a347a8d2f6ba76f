#include "testsupport/errorof.h"

#include "base/errors.h"

namespace glyph::testsupport {

std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const GlyphError& error) {
        return error.what();
    }
    return "";
}

}  // namespace glyph::testsupport
