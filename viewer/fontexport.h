#pragma once
// Extracting the font on display into a font file for other systems.

#include <string>

#include "export/fontformat.h"
#include "viewer/viewer.h"

namespace glyph {


// The file name the font on display gets by default, in the current
// directory: "font_16_0ACE2.psf".
std::string fontFileNameFor(const Viewer& viewer, FontFormat format);

// Writes the glyphs of the last rendering in `format` as `path`, saved like
// the sheet's PNG and never over the file the viewer read. Throws GlyphError
// with kNoFontShown before the first rendering, and whatever the save throws.
void extractFont(const Viewer& viewer, FontFormat format, const std::string& path);

}  // namespace glyph
