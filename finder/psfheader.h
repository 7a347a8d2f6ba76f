#pragma once
// PSF1 and PSF2 console font headers (the Linux console's fonts, setfont),
// found at any offset of a file, checked against the glyphs and the Unicode
// table that follow them.
//
// PSF1: bytes 0x36 0x04, a mode byte (0x01 512 glyphs instead of 256, 0x02
// a Unicode table follows, 0x04 the table holds sequences), the glyph height
// (glyphs are 8 wide, one byte a row). Its table gives each glyph 16-bit
// little-endian code points ended by 0xFFFF, 0xFFFE before each sequence.
// PSF2: bytes 72 B5 4A 86, then 32-bit little-endian version (0), header
// size, flags (0x01 a Unicode table follows), glyph count, bytes a glyph,
// height, width. Its table is the same in UTF-8, ended by 0xFF, 0xFE before
// each sequence.
//
// Two bytes of magic turn up by chance every 64 KiB, so a PSF1 header
// counts only when its table speaks for its glyphs or, without one, its
// glyphs are plainly a text font. A PSF2 header's fields are checked against
// each other, which chance does not satisfy, and its table is checked as
// far as it is at hand.

#include <cstdint>
#include <optional>
#include <span>

#include "font/layout.h"

namespace glyph {

inline constexpr size_t kPsf1HeaderBytes = 4, kPsf2HeaderBytes = 32;
inline constexpr uint8_t kPsf1Magic[] = {0x36, 0x04};
inline constexpr uint8_t kPsf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};

struct PsfHeader {
    int version;            // 1 or 2
    int32_t glyphCount;     // 256 or 512 for PSF1
    int32_t width, height;  // the cell
    int64_t glyphsAt;       // where the glyphs start, counted from the header's first byte
    bool unicodeTable;      // whether a Unicode table follows the glyphs
    bool operator==(const PsfHeader&) const = default;
};

// The header at the start of `bytes` when it is one and the font it
// describes holds together. `bytesToEnd` is how many bytes the file has from
// the header on; `bytes` may stop short of that (a window of the file held
// in memory) and is taken as at most `bytesToEnd` long.
//
// The glyphs must lie within the file, and so must a table: one that runs
// past the file's end is a broken font. What lies within `bytes` is checked:
// - PSF1: its glyphs must lie within `bytes` (at most 16 KiB), 16 or more of
//   them drawn and different. Its table, as far as `bytes` holds it, must be
//   well formed. It speaks for the glyphs when it names a quarter of them or
//   more, an eighth in runs (glyph after glyph the next character), and the
//   glyphs it names the space and the printable ASCII characters are a text
//   font's (a blank space, the printables drawn, different, many of them
//   symmetric) or those it names the Braille patterns a Braille font's.
//   Without such a table the glyphs must be a text font in code page 437
//   order, drawn in strokes.
// - PSF2: its table, when it has one, as far as `bytes` holds it, must be
//   well formed UTF-8. The glyphs are not looked at: the header alone is
//   evidence enough, so a header whose glyphs or table lie past `bytes` but
//   within the file counts.
// A font the program cannot show (cells over 32 x 64, over 4096 glyphs, see
// layoutIsValid) is no header for it.
std::optional<PsfHeader> psfHeaderAt(std::span<const uint8_t> bytes, int64_t bytesToEnd);

// The layout of the header's glyphs: glyph after glyph, rows in whole bytes,
// code page 437.
Layout layoutOf(const PsfHeader& header);

// The cheap first look before psfHeaderAt: one of the two magic numbers, and
// for PSF1 a mode and height psfHeaderAt can accept. Reads at most 4 bytes.
bool mayBePsfHeader(const uint8_t* bytes);

}  // namespace glyph
