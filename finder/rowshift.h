#pragma once
// Two readings of the same font a whole number of scan lines apart both
// look like fonts: the upper one takes k more lines above, the lower one k
// more below. Which k lines belong to the font decides between them.

#include <cstdint>

#include "finder/shapescore.h"
#include "font/fontkind.h"

namespace glyph {

enum class ShiftVerdict { Upper, Lower, Undecided };

// `upper` is the reading at the lower offset, `lower` the one `lines` scan
// lines further on; both have kind.layout.height + lines lines of bytes from `upper`.
// Lines that carry ink where a font never has it (small letters on the top
// line, capitals below the baseline) are foreign; otherwise the lines whose
// ink mostly joins the glyphs' ink on the next line belong to the font (of
// two such, the one joining more glyphs). When neither does, or both alike,
// the look cannot tell.
ShiftVerdict compareRowShift(const FontKind& kind, const uint8_t* upper, int lines, const ShapeEvidence& lowerEvidence);

}  // namespace glyph
