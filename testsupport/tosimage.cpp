/*
 * Assembles an image by appending filler and fonts in the order given, with seeds that depend only
 * on the kind, and notes where each font starts.
 */
#include "testsupport/tosimage.h"

#include "font/fontkind.h"
#include "testsupport/testfiles.h"

namespace glyph::testsupport {

Image makeImage(std::initializer_list<ImageFont> fonts) {
    Image image{makeFiller(kFirstFontAt), std::vector<size_t>(kFontKinds.size(), Image::kNoFont)};
    for (const ImageFont& font : fonts) {
        // Taken before the font is appended, so it is the offset of its first byte.
        image.fontAt[font.kind] = image.bytes.size();
        const std::vector<uint8_t> glyphs = makeFont(kFontKinds[font.kind], 40 + uint32_t(font.kind));
        image.bytes.insert(image.bytes.end(), glyphs.begin(), glyphs.end());
        const std::vector<uint8_t> gap = makeFiller(font.gapAfter, uint32_t(font.kind));
        image.bytes.insert(image.bytes.end(), gap.begin(), gap.end());
    }
    return image;
}

Image makeImage() { return makeImage({{1, 101}, {2, 102}, {0, 100}, {3, 103}}); }

}  // namespace glyph::testsupport
