#pragma once
// Two readings of the same font a whole number of scan lines apart both
// look like fonts: the upper one takes k more lines above, the lower one k
// more below. Which k lines belong to the font decides between them.

#include <cstdint>

#include "finder/shapescore.h"
#include "font/layout.h"

namespace glyph {

enum class ShiftVerdict { Upper, Lower, Undecided };

// `upper` is the reading at the lower offset, `lower` the one `lines` scan
// lines further on; both have layout.height + lines lines of bytes from `upper`.
// Lines that carry ink where a font never has it (small letters on the top
// line, capitals below the baseline) are foreign; otherwise the lines whose
// ink mostly joins the glyphs' ink on the next line belong to the font (of
// two such, the one joining more glyphs). When neither does, or both alike,
// the look cannot tell.
//
// Glyphs stored one after another are read on into the next glyph: the
// lower reading's extra lines are its neighbour's top lines, which join that
// neighbour's ink as well as they join the glyph's. There a count of joins
// decides only when it is plainly larger (`closeCallsDecide` false).
ShiftVerdict compareRowShift(const Layout& layout, const uint8_t* upper, int lines, const ShapeEvidence& lowerEvidence,
                             bool closeCallsDecide = true);

// The same for two chains of fonts stored back to back, a font's length
// from one to the next, the lower chain `lines` scan lines below the upper
// one: shifting a chain moves lines from one end of it to the other, so the
// lines that decide are the top lines of the upper chain's first font
// (`upperFirst`) and the bottom lines of the lower chain's last one, read
// from the upper chain's last font (`upperLast`).
ShiftVerdict compareChainShift(const Layout& layout, const uint8_t* upperFirst, const uint8_t* upperLast, int lines,
                               const ShapeEvidence& lowerLastEvidence, bool closeCallsDecide = true);

}  // namespace glyph
