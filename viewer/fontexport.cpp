#include "viewer/fontexport.h"

#include "base/errors.h"
#include "export/atomicfile.h"
#include "font/fontkind.h"

namespace glyph {

std::string fontFileNameFor(const Viewer& viewer, FontFormat format) {
    return fontFileName(viewer.fontHeight(), viewer.offset(), format);
}

void extractFont(const Viewer& viewer, FontFormat format, const std::string& path) {
    // The matrices are those of the last rendering; only the sheet tells that
    // there has been one.
    const FontKind* kind = fontKindByHeight(viewer.fontHeight());
    if (!kind || viewer.sheet().empty()) throw GlyphError(kNoFontShown);
    saveFileAtomically(path, [&](const ByteSink& sink) { writeFont(format, *kind, viewer.symbols(), sink); },
                       viewer.inputFile());
}

}  // namespace glyph
