#pragma once
// One line of `find`: a font of some layout, or a font file's header, at an
// offset.

#include <cstdint>
#include <optional>
#include <tuple>

#include "finder/gemheader.h"
#include "finder/psfheader.h"
#include "font/fontkind.h"
#include "font/layout.h"

namespace glyph {

// How a font was found, in the order one font's lines give way to each
// other: a signature beats a header's pointer, which beats the look.
enum class FindMethod { Signature, Header, Shape };

// What a line stands for: glyphs that can be shown, or a header.
enum class FoundWhat : uint8_t { Font, GemHeader, PsfHeader };

struct FoundFont {
    int64_t offset;
    FoundWhat what;
    Layout layout;  // a font line's glyphs
    FindMethod method;
    std::optional<GemFontHeader> header;  // the header line's, and the header a data line comes from
    std::optional<PsfHeader> psf;         // the same for a PSF header

    // The order of lines at one offset: the TOS kinds, then other layouts
    // by arrangement, cell and glyphs, then headers.
    auto rank() const {
        const FontKind* tos = what == FoundWhat::Font ? tosKindOf(layout) : nullptr;
        const int tosIndex = tos ? fontKindIndex(*tos) : 4;
        return std::tuple(int(what), tosIndex, int(layout.arrangement), layout.width, layout.height, layout.glyphCount,
                          layout.firstCode, int(layout.bitOrder));
    }
    // Files' lines go by offset, then rank.
    bool operator<(const FoundFont& other) const {
        return offset != other.offset ? offset < other.offset : rank() < other.rank();
    }
};

}  // namespace glyph
