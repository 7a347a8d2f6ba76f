#include "font/fontkind.h"

namespace glyph {

const FontKind* fontKindAt(int index) {
    return index >= 0 && index < static_cast<int>(kFontKinds.size()) ? &kFontKinds[static_cast<size_t>(index)] : nullptr;
}

int fontKindIndex(const FontKind& kind) {
    for (size_t index = 0; index < kFontKinds.size(); ++index)
        if (&kFontKinds[index] == &kind) return static_cast<int>(index);
    return -1;
}

const FontKind* fontKindByHeight(int32_t fontHeight) {
    for (const FontKind& kind : kFontKinds)
        if (kind.height == fontHeight) return &kind;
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

int32_t GetCharWidth(int32_t fontHeight) { return fontKindOf(fontHeight).width; }

int32_t bytesPerRowForWidth(int32_t width) { return (width * 256 + 7) / 8; }

PixelAddress pixelAddress(int32_t width, int64_t offset, int32_t c, int32_t row, int32_t x) {
    int64_t n = int64_t{c} * width + x;
    return {offset + int64_t{row} * bytesPerRowForWidth(width) + n / 8, static_cast<int32_t>(7 - n % 8)};
}

}  // namespace glyph
