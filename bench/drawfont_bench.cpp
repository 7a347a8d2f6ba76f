// DrawFont against the least any renderer must do: write the sheet's bytes once.

#include <benchmark/benchmark.h>

#include <cstring>

#include "benchdata.h"
#include "font/fontkind.h"
#include "render/fontsheet.h"

namespace glyph::bench {
namespace {

// Memory already touched, so that only the writing is timed.
void memsetSheet(benchmark::State& state, int32_t scale) {
    const SheetGeometry g = SheetGeometry::of(fontKindOf(8).layout, scale);
    std::vector<uint8_t> pixels(static_cast<size_t>(g.imgW) * static_cast<size_t>(g.imgH) * 3);
    for (auto _ : state) {
        std::memset(pixels.data(), kWhite, pixels.size());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels.size()));
}

void MemsetSheet8x8Scale4(benchmark::State& state) { memsetSheet(state, 4); }
void MemsetSheet8x8Scale40(benchmark::State& state) { memsetSheet(state, 40); }

// The glyph matrices and the sheet live on between calls, as they do in the
// viewer while the offset is stepped.
void drawRepeatedly(benchmark::State& state, const std::vector<uint8_t>& font, int32_t scale) {
    TFontSymbols symbols;
    Bitmap sheet;
    size_t bytes = 0;
    for (auto _ : state) {
        DrawFont(fontKindOf(8).layout, 0, scale, font, symbols, sheet);
        bytes = sheet.stride() * static_cast<size_t>(sheet.height());
        benchmark::DoNotOptimize(sheet.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void DrawFont8x8Scale4Random(benchmark::State& state) { drawRepeatedly(state, randomFont8x8(), 4); }
void DrawFont8x8Scale4AllInk(benchmark::State& state) { drawRepeatedly(state, std::vector<uint8_t>(2048, 0xFF), 4); }
void DrawFont8x8Scale40Random(benchmark::State& state) { drawRepeatedly(state, randomFont8x8(), 40); }

BENCHMARK(MemsetSheet8x8Scale4);
BENCHMARK(MemsetSheet8x8Scale40)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawFont8x8Scale4Random);
BENCHMARK(DrawFont8x8Scale4AllInk);
BENCHMARK(DrawFont8x8Scale40Random)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glyph::bench
