/*
 * Allocates, copies and fills the pixel block. The white and copying constructors both delegate to
 * the uninitialised one, which checks the size before allocating, and then write the bytes. A
 * picture with a zero side holds no block, so null pixels are a normal state.
 */
#include "render/bitmap.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/errors.h"
#include "base/largememory.h"

namespace glyph {

void checkBitmapSize(int32_t width, int32_t height) {
    if (width < 0 || height < 0) throw GlyphError(kRangeCheckError);
    // The product of two int32_t sides and 3 fits in 64 bits; 20000 x 20000 gives 1200000000,
    // above 1073741824, and is refused.
    if (uint64_t(width) * uint64_t(height) * 3 > kMaxBitmapBytes) throw GlyphError(kOutOfMemory);
}

Bitmap::Bitmap(int32_t width, int32_t height, Uninitialised) {
    checkBitmapSize(width, height);
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * 3;
    if (bytes > 0) {
        pixels_.reset(static_cast<uint8_t*>(allocateLarge(bytes)));
        if (!pixels_) throw GlyphError(kOutOfMemory);
    }
    width_ = width;
    height_ = height;
}

Bitmap::Bitmap(int32_t width, int32_t height) : Bitmap(width, height, Uninitialised{}) {
    if (pixels_) std::memset(pixels_.get(), kWhite, byteCount());
}

Bitmap Bitmap::uninitialised(int32_t width, int32_t height) { return Bitmap(width, height, Uninitialised{}); }

Bitmap::Bitmap(const Bitmap& other) : Bitmap(other.width_, other.height_, Uninitialised{}) {
    if (pixels_) std::memcpy(pixels_.get(), other.pixels_.get(), byteCount());
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
    // The copy is complete before the move, so a failed allocation leaves this picture as it was.
    if (this != &other) *this = Bitmap(other);
    return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_)) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::move(other.pixels_);
    return *this;
}

void Bitmap::fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t level) {
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > width_) right = width_;
    if (bottom > height_) bottom = height_;
    if (left >= right || top >= bottom) return;
    // After clipping, with width_ 10, left 8 and right 15 leave two pixels, so 6 bytes per row.
    size_t bytes = static_cast<size_t>(right - left) * 3;
    for (int32_t y = top; y < bottom; ++y)
        std::memset(row(y) + static_cast<size_t>(left) * 3, level, bytes);
}

}  // namespace glyph
