#include "render/bitmap.h"

#include <cstring>
#include <new>

#include "base/errors.h"

namespace glyph {

Bitmap::Bitmap(int32_t width, int32_t height) {
    if (width < 0 || height < 0) throw GlyphError(kRangeCheckError);
    uint64_t bytes = uint64_t(width) * uint64_t(height) * 3;
    if (bytes > kMaxBitmapBytes) throw GlyphError(kOutOfMemory);
    try {
        pixels_.assign(bytes, kWhite);
    } catch (const std::bad_alloc&) {
        throw GlyphError(kOutOfMemory);
    }
    width_ = width;
    height_ = height;
}

void Bitmap::fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t level) {
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > width_) right = width_;
    if (bottom > height_) bottom = height_;
    if (left >= right || top >= bottom) return;
    size_t bytes = static_cast<size_t>(right - left) * 3;
    for (int32_t y = top; y < bottom; ++y)
        std::memset(row(y) + static_cast<size_t>(left) * 3, level, bytes);
}

}  // namespace glyph
