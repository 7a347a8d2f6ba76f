// The walk through fuzzed content: archives and compressed files through
// libarchive, MSA and FAT12 disks, inside each other. Every item handed on
// reads whole, every message is one of the program's texts or libarchive's
// reason after "Stream read error: ", and small limits hold.

#include <memory>

#include "walkreader.h"

using namespace glyph;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const WalkOptions options = fuzz::smallWalkOptions();
    MemoryBudget budget(int64_t{4} << 20);
    fuzz::WalkReader reader;
    auto content = std::make_shared<MemorySource>(std::span(data, size));
    try {
        walkContent("fuzz", content, options, budget, reader);
    } catch (const GlyphError& error) {
        fuzz::requireProgramText(error.what());
    }
    return 0;
}
