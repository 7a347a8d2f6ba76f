// find's first look at every offset (finder/prefilter.h) over bytes in
// memory, against one memchr pass over the same bytes: the part of a search
// that grows with the file, without the reading. Machine code is where the
// first look is slowest: its zeros pass the cheap tests everywhere.

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "finder/prefilter.h"
#include "testsupport/surroundings.h"

namespace glyph::bench {
namespace {

constexpr size_t kBytes = size_t{8} << 20;

using Bytes = std::vector<uint8_t>;

// The system's libraries, concatenated: the machine code the whole-process
// benchmark searches too. Empty when none can be read.
const Bytes& machineCode() {
    static const Bytes bytes = [] {
        Bytes all;
        for (const char* name : {"/usr/lib/x86_64-linux-gnu/libc.so.6", "/usr/lib/x86_64-linux-gnu/libstdc++.so.6",
                                 "/usr/lib/x86_64-linux-gnu/libQt6Core.so.6", "/usr/lib/x86_64-linux-gnu/libQt6Gui.so.6",
                                 "/usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6"}) {
            std::ifstream in(name, std::ios::binary);
            all.insert(all.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (all.size() >= kBytes) break;
        }
        all.resize(std::min(all.size(), kBytes));
        return all;
    }();
    return bytes;
}

const Bytes& noise() {
    static const Bytes bytes = testsupport::noiseBytes(kBytes);
    return bytes;
}

const Bytes& text() {
    static const Bytes bytes = testsupport::englishText(kBytes);
    return bytes;
}

void memchrPass(benchmark::State& state, const Bytes& bytes) {
    if (bytes.empty()) return state.SkipWithError("no bytes to search");
    for (auto _ : state) {
        size_t count = 0;
        for (const uint8_t* at = bytes.data(); (at = static_cast<const uint8_t*>(std::memchr(
                                                   at, 0xA7, bytes.size() - size_t(at - bytes.data())))) != nullptr;
             ++at)
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
}

void firstLook(benchmark::State& state, const Bytes& bytes) {
    if (bytes.empty()) return state.SkipWithError("no bytes to search");
    for (auto _ : state) {
        size_t candidates = 0;
        forEachCandidate(bytes.data(), bytes.size(), 0, bytes.size(), kEverything,
                         [&](size_t, CandidateMask, uint32_t) { ++candidates; });
        benchmark::DoNotOptimize(candidates);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
}

void MemchrNoise(benchmark::State& state) { memchrPass(state, noise()); }
void MemchrText(benchmark::State& state) { memchrPass(state, text()); }
void MemchrCode(benchmark::State& state) { memchrPass(state, machineCode()); }
void FirstLookNoise(benchmark::State& state) { firstLook(state, noise()); }
void FirstLookText(benchmark::State& state) { firstLook(state, text()); }
void FirstLookCode(benchmark::State& state) { firstLook(state, machineCode()); }

BENCHMARK(MemchrNoise)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstLookNoise)->Unit(benchmark::kMillisecond);
BENCHMARK(MemchrText)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstLookText)->Unit(benchmark::kMillisecond);
BENCHMARK(MemchrCode)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstLookCode)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glyph::bench
