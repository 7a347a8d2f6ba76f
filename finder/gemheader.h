#pragma once
// GEM/GDOS font headers found in a file: the 88-byte header in either byte
// order, checked as a whole against the tables it points to.
//
// Field offsets: 0 font id, 2 point size, 4 face name (32 bytes), 36 first
// and 38 last character, 40..48 top, ascent, half, descent and bottom line,
// 50 widest character, 52 widest cell, 54..64 left and right offset,
// thickening, underline, lightening and skewing masks, 66 flags, 68, 72 and
// 76 the 32-bit pointers to the horizontal offset table, the character
// offset table and the form, 80 form width in bytes, 82 form height in
// lines, 84 the next font.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "font/fontkind.h"
#include "io/bytesource.h"

namespace glyph {

inline constexpr size_t kGemHeaderBytes = 88;
// Where the fields the first looks read start.
inline constexpr size_t kGemPointSizeAt = 2, kGemFaceNameAt = 4, kGemFirstCharAt = 36, kGemLastCharAt = 38,
                        kGemMaxCharWidthAt = 50, kGemFormWidthAt = 80, kGemFormHeightAt = 82;

enum class ByteOrder { Intel, Motorola };

// The fields the program uses, read in one byte order.
struct GemHeaderFields {
    uint16_t pointSize;
    std::string faceName;  // the bytes before the first NUL, at most 32
    uint16_t firstChar, lastChar;
    uint16_t top, ascent, half, descent, bottom;
    uint16_t maxCharWidth, maxCellWidth;
    uint16_t flags;
    uint32_t offsetTable, formData;
    uint16_t formWidth, formHeight;
};

// The fields of the 88 bytes at `header` in `order` when, taken alone, they
// can be a font's: two characters or more within 0..255, a form of 1..512
// lines whose lines hold the widest character and are no wider than all the
// characters side by side need, a point size of 1..999, a face name without
// control characters. The guide-line distances may be
// anything: loaders do not use them.
std::optional<GemHeaderFields> readGemHeaderFields(std::span<const uint8_t, kGemHeaderBytes> header, ByteOrder order);

// How a header's pointers become places in the file: counted from the
// header (a font file), from the ROM's base address (the system fonts of a
// TOS image), or from the file's start (a memory dump).
struct PointerBases {
    std::optional<uint32_t> romBase;  // os_beg, when the file can be a ROM image
};

struct GemFontHeader {
    int64_t at;  // where the header starts
    ByteOrder order;
    GemHeaderFields fields;
    std::optional<int64_t> dataAt;  // where the form starts, when all of it is in the file
    // The kind whose layout the form has, when the font is monospaced with
    // the 256 characters 0..255 of that kind's geometry and the form is in
    // the file.
    const FontKind* kind = nullptr;
};

// The header at `at` in `source`, when its fields hold together for sixteen
// characters or more (kFewestGemGlyphs) and its character offset table lies
// in the file, rises monotonically from 0, has
// no character wider than the widest the header declares and ends near the
// end of the form's lines, and the form holds glyphs (finder/gemform.h);
// when the form lies past the file's end, a header with its guide lines in
// the usual order.
// Intel order is tried first, as GDOS font files use it.
std::optional<GemFontHeader> findGemHeaderAt(const ByteSource& source, int64_t at,
                                             std::span<const uint8_t, kGemHeaderBytes> header,
                                             const PointerBases& bases);

// The same, reading the header itself from `source`.
std::optional<GemFontHeader> findGemHeaderAt(const ByteSource& source, int64_t at, const PointerBases& bases);

// The cheap first look before findGemHeaderAt: in one of the two byte
// orders sixteen characters or more within 0..255, the form height is 1..767, the
// point size below 1024, the form width and the widest character not zero,
// and the face name starts with a printable character or ends at once.
bool mayBeGemHeader(const uint8_t* header);
// Whether the face name's first or second character is a control character
// (one that follows an empty name is none).
bool nameStartsWithControl(const uint8_t* header);

}  // namespace glyph
