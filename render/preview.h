#pragma once
// Picking a glyph on the sheet and drawing it enlarged.

#include <cstdint>
#include <optional>

#include "render/bitmap.h"
#include "render/fontsheet.h"

namespace glyph {

// White margin around the enlarged glyph.
inline constexpr int32_t kPreviewMargin = 10;

// The glyph under sheet pixel (x, y) of a sheet of `layout` at `scale`,
// with the sheet's own row pitch, so the white band under a row belongs to
// the glyph above it. Nothing when the point lies outside the grid or on a
// cell past the last glyph.
// "Division by zero" while the scale or the font height is still 0.
std::optional<int32_t> glyphAt(const Layout& layout, int32_t scale, int32_t x, int32_t y);

// Glyph `index` of `symbols` at the layout's preview magnification with the
// margin on every side; cells a matrix lacks stay white. Nothing for an index
// outside the layout's glyphs.
std::optional<Bitmap> DrawPreview(const Layout& layout, const TFontSymbols& symbols, int32_t index);

}  // namespace glyph
