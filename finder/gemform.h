#pragma once
// Whether a GEM header's form (its glyph bitmap) holds glyphs. A header's
// fields and tables can hold together by chance in tables of small numbers
// or in text; a form of glyphs is small drawings, not data.

#include <cstdint>
#include <span>

namespace glyph {

// Fewer characters than this show too little to tell glyphs from data.
inline constexpr int kFewestGemGlyphs = 16;

// The form of `formHeight` lines of `formWidth` bytes at `form`, character
// i drawn in bits offsets[i] to offsets[i + 1] - 1 of each line: glyphs when
// kFewestGemGlyphs characters or more have ink and differ from each other, ink covers
// at most 45 % of their cells, nearly every line of ink touches ink on the
// line above or below, and at most half of them reach from the form's first
// line to its last (letters leave room above or below).
bool gemFormLooksLikeGlyphs(std::span<const uint16_t> offsets, uint16_t formWidth, uint16_t formHeight,
                            const uint8_t* form);

}  // namespace glyph
