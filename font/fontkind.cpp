/*
 * Looks kinds up in kFontKinds by index, address, height, name or layout, each by a walk over the
 * small table. The pointers handed out point into that table, so they stay valid and are never to
 * be freed.
 */
#include "font/fontkind.h"

#include <algorithm>

namespace glyph {

const FontKind* fontKindAt(int index) {
    return index >= 0 && index < static_cast<int>(kFontKinds.size()) ? &kFontKinds[static_cast<size_t>(index)] : nullptr;
}

// Compares addresses, not contents: a copy of a kind gives -1.
int fontKindIndex(const FontKind& kind) {
    for (size_t index = 0; index < kFontKinds.size(); ++index)
        if (&kFontKinds[index] == &kind) return static_cast<int>(index);
    return -1;
}

const FontKind* fontKindByHeight(int32_t fontHeight) {
    for (const FontKind& kind : kFontKinds)
        if (kind.layout.height == fontHeight) return &kind;
    return nullptr;
}

const FontKind& fontKindOf(int32_t fontHeight) {
    const FontKind* kind = fontKindByHeight(fontHeight);
    return kind ? *kind : kNoFontKind;
}

const FontKind* fontKindByName(std::string_view name) {
    for (const FontKind& kind : kFontKinds)
        if (kind.name == name) return &kind;
    return nullptr;
}

int32_t GetCharWidth(int32_t fontHeight) { return fontKindOf(fontHeight).layout.width; }

const FontKind* tosKindOf(const Layout& layout) {
    for (const FontKind& kind : kFontKinds)
        if (kind.layout == layout) return &kind;
    return nullptr;
}

SheetLook sheetLookOf(const Layout& layout) {
    if (const FontKind* kind = tosKindOf(layout)) return kind->look;
    // Keeps the empty state's scale of 0; the formula below gives at least 1.
    if (layout == kNoFontKind.layout) return kNoFontKind.look;
    const int32_t width = std::max(layout.width, 1);
    // Sixteen glyphs a row: width 12 gives 512 / 192 = 2 and 160 / 12 = 13.
    return {std::max(1, 512 / (16 * width)), false, std::max(1, 160 / width)};
}

}  // namespace glyph
