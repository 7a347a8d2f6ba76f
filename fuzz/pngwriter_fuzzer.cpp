// The PNG writer over sheets of every size, with pixels from the input and
// a sink that may fail part way: a sheet either encodes to a PNG that reads
// back to the same pixels, or is refused with the program's text.

#include <fuzzer/FuzzedDataProvider.h>

#include "base/errors.h"
#include "formats/png/pngwriter.h"
#include "fuzzsupport.h"
#include "testsupport/pngdecode.h"

namespace {

struct SinkFailure {};

constexpr uint64_t kLargestEncodedSheet = uint64_t{1} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glyph;
    FuzzedDataProvider input(data, size);
    int32_t width, height;
    if (input.ConsumeBool()) {  // any sizes at all: most are refused before allocating
        width = input.ConsumeIntegral<int32_t>();
        height = input.ConsumeIntegral<int32_t>();
    } else {
        width = input.ConsumeIntegralInRange<int32_t>(0, 400);
        height = input.ConsumeIntegralInRange<int32_t>(0, 400);
    }
    const int failingCall = input.ConsumeIntegralInRange<int>(0, 6);  // 0: the sink never fails
    const std::vector<uint8_t> pixels = input.ConsumeRemainingBytes<uint8_t>();
    if (width > 0 && height > 0 && uint64_t(width) * uint64_t(height) * 3 > kLargestEncodedSheet &&
        uint64_t(width) * uint64_t(height) * 3 <= kMaxBitmapBytes)
        return 0;  // would be allocated and encoded at length: not what this target is for

    Bitmap sheet;
    try {
        sheet = Bitmap(width, height);
    } catch (const GlyphError& error) {
        fuzz::requireProgramText(error.what());
        return 0;
    }
    for (int32_t y = 0; y < height && !pixels.empty(); ++y)
        for (size_t i = 0; i < sheet.stride(); ++i) sheet.row(y)[i] = pixels[(size_t(y) * sheet.stride() + i) % pixels.size()];

    std::vector<uint8_t> file;
    int calls = 0;
    try {
        writePng(sheet, [&](const uint8_t* bytes, size_t count) {
            if (++calls == failingCall) throw SinkFailure{};
            file.insert(file.end(), bytes, bytes + count);
        });
    } catch (const GlyphError& error) {
        fuzz::requireProgramText(error.what());
        if (!sheet.empty()) std::abort();  // only an empty sheet is refused
        return 0;
    } catch (const SinkFailure&) {
        return 0;  // passed through, with nothing left behind (the leak check sees to that)
    }
    const testsupport::DecodedPng png = testsupport::decodePng(file);
    if (png.header.width != uint32_t(width) || png.header.height != uint32_t(height) ||
        !std::equal(png.pixels.begin(), png.pixels.end(), sheet.data(), sheet.data() + png.pixels.size()) ||
        png.pixels.size() != sheet.stride() * size_t(height))
        std::abort();
    return 0;
}
