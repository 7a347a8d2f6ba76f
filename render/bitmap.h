#pragma once
// A 24-bit picture: `height` rows of `width` pixels, each pixel three bytes
// (red, green, blue), rows packed without padding, top row first.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace glyph {

inline constexpr uint8_t kWhite = 0xFF;
inline constexpr uint8_t kBlack = 0x00;

// Largest picture the program agrees to allocate; anything bigger is refused
// with "Out of memory" before a byte is reserved.
inline constexpr uint64_t kMaxBitmapBytes = uint64_t{1} << 30;

// Throws what making a picture of this size throws ("Range check error"
// for a negative side, "Out of memory" above kMaxBitmapBytes), without
// making it.
void checkBitmapSize(int32_t width, int32_t height);

class Bitmap {
public:
    Bitmap() = default;
    // A white picture. Throws "Out of memory" above kMaxBitmapBytes.
    Bitmap(int32_t width, int32_t height);
    // A picture whose bytes are left undefined, for a renderer that writes
    // every one of them. Fails as the constructor does.
    static Bitmap uninitialised(int32_t width, int32_t height);

    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    // A moved-from picture is empty.
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    size_t stride() const { return static_cast<size_t>(width_) * 3; }

    const uint8_t* row(int32_t y) const { return pixels_.get() + stride() * static_cast<size_t>(y); }
    uint8_t* row(int32_t y) { return pixels_.get() + stride() * static_cast<size_t>(y); }
    const uint8_t* data() const { return pixels_.get(); }

    // Paints [left, right) x [top, bottom) in one grey level (kWhite or kBlack).
    void fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t level);

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    struct Uninitialised {};
    Bitmap(int32_t width, int32_t height, Uninitialised);
    size_t byteCount() const { return stride() * static_cast<size_t>(height_); }

    // Not cleared when allocated, as a renderer writes every byte anyway;
    // large pictures go on huge pages. Whoever draws again and again keeps
    // the picture and draws into it (see DrawFont) rather than making new ones.
    struct FreePixels {
        void operator()(uint8_t* pixels) const { std::free(pixels); }
    };
    std::unique_ptr<uint8_t[], FreePixels> pixels_;
};

}  // namespace glyph
