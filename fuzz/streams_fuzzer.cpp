// Compressed streams carved from fuzzed content at its first offsets: every
// format's header and decoder on hostile bytes, nested streams included.
// What a stream gives reads whole, every message is a note or one of the
// program's texts, and the limits hold.

#include "containers/streams/streamformat.h"
#include "walkreader.h"

using namespace glyph;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const WalkOptions options = fuzz::smallWalkOptions();
    MemoryBudget budget(int64_t{4} << 20);
    fuzz::WalkReader reader;
    const MemorySource content(std::span(data, size));
    int64_t expandLeft = options.limits.totalBytes();
    for (size_t offset = 0; offset < std::min<size_t>(size, 16); ++offset) {
        try {
            walkStreamIn("fuzz", content, int64_t(offset), 0, options, budget, reader, expandLeft);
        } catch (const GlyphError& error) {
            fuzz::requireProgramText(error.what());
        }
        streamEndsWithin(std::span(data + offset, size - offset), int64_t{1} << 20);
    }
    return 0;
}
