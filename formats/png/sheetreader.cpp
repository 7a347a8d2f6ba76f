#include "formats/png/sheetreader.h"

#include <png.h>

#include <algorithm>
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

// The picture as 8-bit RGB rows, each pixel laid over white by its alpha,
// then a fourth byte unused. libpng takes 16-bit samples for linear light
// and would brighten them on the way to 8 bits: they are read as linear
// instead (which libpng gives premultiplied) and kept as they are stored.
std::vector<uint8_t> rgbaOverWhite(PngImage& png) {
    const size_t pixels = size_t(png.image.width) * png.image.height;
    const bool sixteen = png.image.format & PNG_FORMAT_FLAG_LINEAR;
    if (uint64_t(pixels) * (sixteen ? 8 : 4) > kMaxBitmapBytes) throw GlyphError(kOutOfMemory);
    std::vector<uint8_t> rgba(pixels * 4);
    if (sixteen) {
        png.image.format = PNG_FORMAT_LINEAR_RGB_ALPHA;
        std::vector<uint16_t> wide(pixels * 4);
        if (!png_image_finish_read(&png.image, nullptr, wide.data(), 0, nullptr)) png.fail();
        for (size_t i = 0; i < pixels * 4; ++i) {
            const uint32_t alpha = wide[i / 4 * 4 + 3];
            const uint32_t value = i % 4 == 3 ? 0 : std::min<uint32_t>(65535, wide[i] + (65535 - alpha));
            rgba[i] = uint8_t((value * 255 + 32767) / 65535);
        }
        return rgba;
    }
    png.image.format = PNG_FORMAT_RGBA;
    if (!png_image_finish_read(&png.image, nullptr, rgba.data(), 0, nullptr)) png.fail();
    for (size_t i = 0; i < pixels * 4; i += 4) {
        const uint32_t alpha = rgba[i + 3];
        for (size_t c = 0; c < 3; ++c) rgba[i + c] = uint8_t((rgba[i + c] * alpha + 255 * (255 - alpha) + 127) / 255);
    }
    return rgba;
}

// The luma of a pixel laid over white, in thousandths.
uint32_t luma(const uint8_t* rgb) { return 299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2]; }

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
    const std::vector<uint8_t> pixels = rgbaOverWhite(png);
    const size_t stride = size_t(width) * 4;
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
                uint64_t sum = 0;
                for (int32_t dy = 0; dy < s; ++dy) {
                    const uint8_t* line = pixels.data() + (top + size_t(row) * size_t(s) + size_t(dy)) * stride;
                    for (int32_t dx = 0; dx < s; ++dx) sum += luma(line + (left + size_t(x) * size_t(s) + size_t(dx)) * 4);
                }
                glyph.cells[size_t(row)][size_t(x)] = darkOnAverage(sum, uint64_t(s) * uint64_t(s));
            }
    }
    return font;
}

}  // namespace glyph
