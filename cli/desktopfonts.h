#pragma once
// What the desktop will make of a font file: GTK and Pango programs find
// fonts through fontconfig, whose configuration may refuse some of them.

#include <string>

namespace glyph::cli {

// Whether the fontconfig configuration this user's programs read (the
// system's and the user's files, FONTCONFIG_FILE where it is set) takes the
// font file at `path`. Debian's refuses bitmap-only fonts unless told
// otherwise. True where fontconfig cannot be asked at all: then nothing is
// known to be refused.
bool fontconfigTakes(const std::string& path);

}  // namespace glyph::cli
