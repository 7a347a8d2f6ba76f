// patch's font readers over fuzzed bytes: the first byte picks the kind the
// font is put into, the rest is the font file (gzip-compressed or not, of
// any format). A file must be read or refused with one of the program's
// texts; a font read must hold together and go into the kind's font.

#include <cstdlib>

#include "base/errors.h"
#include "font/kindname.h"
#include "formats/fontreading.h"
#include "patch/glyphplacement.h"
#include "fuzzsupport.h"

namespace {

constexpr const char* kKinds[] = {"8x16", "6x6", "8x8", "8x16-glyphs", "12x10-lines-128@32", "5x9-glyphs-300-lsb"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glyph;
    if (size < 1) return 0;
    const Layout layout = *parseKindName(kKinds[data[0] % std::size(kKinds)]).layout;
    FontFile file;
    try {
        file = readFontBytes(std::span(data + 1, size - 1), "FONT", layout);
    } catch (const GlyphError& error) {
        fuzz::requireProgramText(error.what());
        return 0;
    }
    if (file.width < 1 || file.height < 1 || file.width > kMaxFileCell || file.height > kMaxFileCell) std::abort();
    if (file.baselineRow && (*file.baselineRow < 0 || *file.baselineRow >= file.height)) std::abort();
    for (const FontFileGlyph& glyph : file.glyphs)
        for (const std::vector<uint8_t>& cells : glyph.cells)
            for (const uint8_t cell : cells)
                if (cell > 1) std::abort();
    TFontSymbols glyphs(size_t(layout.glyphCount), TCharMatrix(size_t(layout.height), std::vector<uint8_t>(size_t(layout.width))));
    const PlacementReport report = placeGlyphs(file, layout, layout.height - 2, true, glyphs);
    if (report.replaced + report.kept != layout.glyphCount || report.replaced < 0) std::abort();
    std::vector<uint8_t> bytes(size_t(layout.byteLength()));
    encodeGlyphs(layout, glyphs, bytes);
    if (decodeGlyphs(layout, bytes) != glyphs) std::abort();
    return 0;
}
