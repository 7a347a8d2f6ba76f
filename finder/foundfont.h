#pragma once
// One line of `find`: a font of a kind, or a GEM header, at an offset.

#include <cstdint>
#include <optional>

#include "finder/gemheader.h"

namespace glyph {

// How a font was found, in the order one font's lines give way to each
// other: a signature beats a header's pointer, which beats the look.
enum class FindMethod { Signature, Header, Shape };

// Kinds are indices into kFontKinds; GEM headers come after them.
inline constexpr int kGemKind = 4;

struct FoundFont {
    int64_t offset;
    int kind;  // 0..3, or kGemKind
    FindMethod method;
    std::optional<GemFontHeader> header;  // the header line's, and the header a data line comes from

    // Files' lines go by offset, then kind.
    bool operator<(const FoundFont& other) const {
        return offset != other.offset ? offset < other.offset : kind < other.kind;
    }
};

}  // namespace glyph
