// The PNG writer against zlib alone compressing the same Sub-filtered lines
// with the writer's settings (level 7, 32 KiB window, memLevel 8).

#include <benchmark/benchmark.h>
#include <zlib.h>

#include "benchdata.h"
#include "font/fontkind.h"
#include "formats/png/pngwriter.h"
#include "render/fontsheet.h"
#include "testsupport/pngdecode.h"

namespace glyph::bench {
namespace {

Bitmap sheet8x8Scale4() {
    TFontSymbols symbols;
    return DrawFont(fontKindOf(8).layout, 0, 4, randomFont8x8(), symbols);
}

void DeflateFiltered8x8Scale4(benchmark::State& state) {
    // The lines exactly as the writer filtered them, read back from its output.
    std::vector<uint8_t> png;
    writePng(sheet8x8Scale4(),
             [&png](const uint8_t* bytes, size_t size) { png.insert(png.end(), bytes, bytes + size); });
    std::vector<uint8_t> lines = testsupport::decodePng(png).scanlines;
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(lines.size())));
    for (auto _ : state) {
        z_stream z{};
        deflateInit2(&z, 7, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
        z.next_in = lines.data();
        z.avail_in = static_cast<uInt>(lines.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        if (deflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("deflate did not finish");
        deflateEnd(&z);
        benchmark::DoNotOptimize(out.data());
    }
}

void WritePng8x8Scale4(benchmark::State& state) {
    const Bitmap sheet = sheet8x8Scale4();
    size_t written = 0;
    for (auto _ : state) {
        written = 0;
        writePng(sheet, [&written](const uint8_t*, size_t size) { written += size; });
        benchmark::DoNotOptimize(written);
    }
    state.counters["png_bytes"] = static_cast<double>(written);
}

BENCHMARK(DeflateFiltered8x8Scale4)->Unit(benchmark::kMillisecond);
BENCHMARK(WritePng8x8Scale4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glyph::bench
