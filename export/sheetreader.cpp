#include "export/sheetreader.h"

#include <png.h>

#include <memory>
#include <string>
#include <vector>

#include "base/errors.h"
#include "font/kindname.h"
#include "render/bitmap.h"
#include "render/fontsheet.h"

namespace glyph {

namespace {

constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr const char* kFormat = "sheet PNG";

[[noreturn]] void refuse(const std::string& problem) { throw GlyphError(badFontFileText(kFormat, problem)); }

// libpng's simplified reader keeps its state here and frees it however the
// read ends.
struct PngImage {
    png_image image{};
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
    [[noreturn]] void fail() const { refuse(std::string("libpng: ") + image.message); }
};

// The scale at which `kind`'s sheet is width x height pixels, if there is one.
std::optional<int32_t> sheetScale(const Layout& kind, uint32_t width, uint32_t height) {
    const uint32_t unit = uint32_t(kSheetColumns * kind.width);
    if (width == 0 || width % unit != 0 || width / unit > uint32_t(INT32_MAX)) return std::nullopt;
    const int32_t scale = int32_t(width / unit);
    try {
        const SheetGeometry g = SheetGeometry::of(kind, scale);
        if (uint32_t(g.imgW) == width && uint32_t(g.imgH) == height) return scale;
    } catch (const GlyphError&) {
    }
    return std::nullopt;
}

// The sheet pixel's luma in thousandths, laid over white.
uint32_t lumaOverWhite(const uint8_t* rgba) {
    const uint32_t alpha = rgba[3];
    uint32_t luma = 0;
    constexpr uint32_t kWeights[] = {299, 587, 114};
    for (int c = 0; c < 3; ++c) luma += kWeights[c] * ((rgba[c] * alpha + 255 * (255 - alpha) + 127) / 255);
    return luma;
}

}  // namespace

bool looksLikePng(std::span<const uint8_t> bytes) {
    return bytes.size() >= sizeof kPngSignature && std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin());
}

FontFile readSheetFile(std::span<const uint8_t> bytes, const Layout& kind) {
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size())) png.fail();
    const uint32_t width = png.image.width, height = png.image.height;
    const std::optional<int32_t> scale = sheetScale(kind, width, height);
    if (!scale) {
        const SheetGeometry one = SheetGeometry::of(kind, 1);
        refuse("a PNG of " + std::to_string(width) + "x" + std::to_string(height) + " pixels is not a sheet of " +
               kindName(kind) + " at any scale, which is " + std::to_string(one.imgW) + "x" + std::to_string(one.imgH) +
               " pixels times the scale");
    }
    png.image.format = PNG_FORMAT_RGBA;
    const size_t stride = size_t(width) * 4;
    if (uint64_t(stride) * height > kMaxBitmapBytes) throw GlyphError(kOutOfMemory);
    std::vector<uint8_t> pixels(stride * height);
    if (!png_image_finish_read(&png.image, nullptr, pixels.data(), int32_t(stride), nullptr)) png.fail();

    const SheetGeometry g = SheetGeometry::of(kind, *scale);
    const int32_t s = *scale;
    FontFile font;
    font.format = kFormat;
    font.width = kind.width, font.height = kind.height;
    font.glyphs.resize(size_t(kind.glyphCount));
    for (int32_t c = 0; c < kind.glyphCount; ++c) {
        FontFileGlyph& glyph = font.glyphs[size_t(c)];
        glyph.code = kind.firstCode + c;
        const size_t top = size_t(c / kSheetColumns) * size_t(g.rowPitch), left = size_t(c % kSheetColumns) * size_t(kind.width) * size_t(s);
        glyph.cells.assign(size_t(kind.height), std::vector<uint8_t>(size_t(kind.width)));
        for (int32_t row = 0; row < kind.height; ++row)
            for (int32_t x = 0; x < kind.width; ++x) {
                uint64_t luma = 0;
                for (int32_t dy = 0; dy < s; ++dy) {
                    const uint8_t* line = pixels.data() + (top + size_t(row) * size_t(s) + size_t(dy)) * stride;
                    for (int32_t dx = 0; dx < s; ++dx) luma += lumaOverWhite(line + (left + size_t(x) * size_t(s) + size_t(dx)) * 4);
                }
                glyph.cells[size_t(row)][size_t(x)] = darkOnAverage(luma, uint64_t(s) * uint64_t(s));
            }
    }
    return font;
}

}  // namespace glyph
