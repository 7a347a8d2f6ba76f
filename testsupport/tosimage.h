#pragma once
// TOS-like images: filler with fonts in it, as the tests look for them.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace glyph::testsupport {

// One font of an image: its kind (an index into kFontKinds) and the filler
// that follows it.
struct ImageFont {
    size_t kind;
    size_t gapAfter = 0;
};

struct Image {
    static constexpr size_t kNoFont = SIZE_MAX;
    std::vector<uint8_t> bytes;
    std::vector<size_t> fontAt;  // per kind, in list order; kNoFont for a kind the image lacks
};

// Where the first font of every image starts.
inline constexpr size_t kFirstFontAt = 0x1A2;

// Filler up to 1A2, then `fonts` one after another, each followed by its gap.
// Images of the same layout have the same bytes.
Image makeImage(std::initializer_list<ImageFont> fonts);

// The command line's image: an 8x8 font at 1A2, then an 8x16, a 6x6 and a
// 16x32 font, with gaps of different sizes between them.
Image makeImage();

}  // namespace glyph::testsupport
