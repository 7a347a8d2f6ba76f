#pragma once
// What a command that fails with one of the program's errors says.

#include <functional>
#include <string>

namespace glyph::testsupport {

// The text of the GlyphError that `action` ends with, or "" when it ends
// without one. Any other exception passes through.
std::string errorOf(const std::function<void()>& action);

}  // namespace glyph::testsupport
