#include "render/bitmap.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/errors.h"
#include "base/largememory.h"

namespace glyph {

namespace {

// The memory of the last large picture freed, kept for the next picture of
// the same size: stepping redraws the sheet at the same size again and
// again, and fresh memory would cost a page fault and the kernel clearing
// the page for every 4 KiB or 2 MiB of it. Kept only up to a size whose
// holding on to is cheap.
constexpr size_t kSmallestSpare = size_t{2} << 20;
constexpr size_t kLargestSpare = size_t{256} << 20;

// Pictures are made and freed on the user-interface thread only.
struct Spare {
    void* memory = nullptr;
    size_t bytes = 0;
} spare;

bool keptAsSpare(size_t bytes) { return bytes >= kSmallestSpare && bytes <= kLargestSpare; }

void* allocatePixels(size_t bytes) {
    if (keptAsSpare(bytes) && spare.memory && spare.bytes == bytes) return std::exchange(spare.memory, nullptr);
    return allocateLarge(bytes);
}

void releasePixels(void* memory, size_t bytes) {
    if (!keptAsSpare(bytes)) {
        std::free(memory);
        return;
    }
    std::free(spare.memory);
    spare = {memory, bytes};
}

}  // namespace

void Bitmap::FreePixels::operator()(uint8_t* pixels) const { releasePixels(pixels, bytes); }

Bitmap::Bitmap(int32_t width, int32_t height, Uninitialised) {
    if (width < 0 || height < 0) throw GlyphError(kRangeCheckError);
    uint64_t bytes = uint64_t(width) * uint64_t(height) * 3;
    if (bytes > kMaxBitmapBytes) throw GlyphError(kOutOfMemory);
    if (bytes > 0) {
        pixels_ = {static_cast<uint8_t*>(allocatePixels(bytes)), FreePixels{bytes}};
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
    size_t bytes = static_cast<size_t>(right - left) * 3;
    for (int32_t y = top; y < bottom; ++y)
        std::memset(row(y) + static_cast<size_t>(left) * 3, level, bytes);
}

}  // namespace glyph
