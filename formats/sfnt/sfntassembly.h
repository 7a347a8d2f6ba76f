#pragma once
// An sfnt font file from its tables: the table directory, the padding and
// the checksums, put together by HarfBuzz's face builder.

#include <cstdint>
#include <vector>

#include "formats/sfnt/sfntfont.h"

namespace glyph {

// The font file holding `tables` (TrueType outlines: version 1.0). The
// whole-file checksum goes into head's checkSumAdjustment when there is a
// head. Throws GlyphError "Out of memory" when the builder fails.
std::vector<uint8_t> assembleSfnt(const std::vector<SfntTable>& tables);

}  // namespace glyph
