// The Atari ST character set: the Unicode Consortium's table
// (charsets/data/ATARIST.TXT, built into atarimap_table.inc) for the
// printable codes, and for 0x00 to 0x1F and 0x7F, which the table leaves as
// the C0 controls and DELETE, the pictures the Atari draws there.

#include "charsets/charsetinfo.h"

namespace glyph {

namespace {

constexpr CharacterTable kConsortium{{
#include "atarimap_table.inc"
}};

constexpr char32_t atariPrivate(int code) { return privateUseOf(CharacterSet::AtariSt, code); }

constexpr CharacterTable kAtariSt = [] {
    CharacterTable table = kConsortium;
    // 00 is a blank cell: neither NUL, a control, nor the space at 20.
    constexpr char32_t kPictures[0x20] = {
        /* 00 */ kNoUnicode, 0x21E7, 0x21E9, 0x21E8, 0x21E6,  // the arrows of the window's scroll bars
        /* 05 */ 0x1FBBD, 0x1FBBE, 0x1FBBF,                    // the window's closer, sizer and fuller
        /* 08 */ 0x2713, 0x1F552, 0x1F514, 0x266A, 0x240C, 0x240D,  // check mark, clock, bell, note, FF, CR
        /* 0E */ atariPrivate(0x0E), atariPrivate(0x0F),       // the Atari logo, its left and right halves
        /* 10 */ 0x1FBF0, 0x1FBF1, 0x1FBF2, 0x1FBF3, 0x1FBF4,  // the segmented digits 0 to 9
        /* 15 */ 0x1FBF5, 0x1FBF6, 0x1FBF7, 0x1FBF8, 0x1FBF9,
        /* 1A */ 0x0259, 0x241B,                               // schwa, ESC
        /* 1C */ atariPrivate(0x1C), atariPrivate(0x1D),       // the face of J. R. "Bob" Dobbs, in four quarters
        /* 1E */ atariPrivate(0x1E), atariPrivate(0x1F),
    };
    for (size_t code = 0; code < 0x20; ++code) table[code] = kPictures[code];
    table[0x7F] = 0x2302;  // the house, as code page 437 draws it
    return table;
}();

}  // namespace

extern const CharacterSetInfo kAtariStSet{CharacterSet::AtariSt, "atari-st", "atari",
                                          []() -> const CharacterTable& { return kAtariSt; }};

}  // namespace glyph
