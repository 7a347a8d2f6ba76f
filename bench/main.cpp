// The in-process speed goals, each a ratio against a floor run alongside.

#include "ratioreporter.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

    glyph::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Scale 40 has 100 times the pixels of scale 4, out of the cache's reach:
    // it keeps the same bound against writing its own bytes, and the
    // per-pixel lines show DrawFont slowing by no more than memset does.
    const bool met = reporter.printRatios({
        {"DrawFont 8x8 scale 4, random glyphs / memset of the sheet", "DrawFont8x8Scale4Random",
         "MemsetSheet8x8Scale4", 1.0, 3.0},
        {"DrawFont 8x8 scale 4, all ink / memset of the sheet", "DrawFont8x8Scale4AllInk",
         "MemsetSheet8x8Scale4", 1.0, 3.0},
        {"DrawFont 8x8 scale 40, random glyphs / memset of the sheet", "DrawFont8x8Scale40Random",
         "MemsetSheet8x8Scale40", 1.0, 3.0},
        {"per pixel: DrawFont scale 40 / scale 4", "DrawFont8x8Scale40Random", "DrawFont8x8Scale4Random", 100.0,
         0.0},
        {"per pixel: memset scale 40 / scale 4", "MemsetSheet8x8Scale40", "MemsetSheet8x8Scale4", 100.0, 0.0},
        {"writePng 8x8 sheet at scale 4 / deflate of its lines", "WritePng8x8Scale4", "DeflateFiltered8x8Scale4",
         1.0, 1.2},
        // The whole-process goals of find are bench/run.sh's; these show
        // where its time goes.
        {"find's first look / memchr, noise", "FirstLookNoise", "MemchrNoise", 1.0, 0.0},
        {"find's first look / memchr, text", "FirstLookText", "MemchrText", 1.0, 0.0},
        {"find's first look / memchr, machine code", "FirstLookCode", "MemchrCode", 1.0, 0.0},
    });
    return met ? 0 : 1;
}
