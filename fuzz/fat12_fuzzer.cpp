// The FAT12 reader over fuzzed disk images: every file it lists lies inside
// the image and is as long as its directory entry says; loops in cluster
// chains and folders end as problems, not hangs.

#include <cstdlib>
#include <span>

#include "base/errors.h"
#include "containers/fat12.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glyph;
    const MemorySource image(std::span(data, size));
    const std::optional<FatLayout> layout = fatLayoutOf(std::span(data, size), int64_t(size));
    if (!layout) return 0;
    try {
        const FatListing listing = listFat12(image, *layout);
        for (const FatFile& file : listing.files) {
            int64_t length = 0;
            for (const ImageExtent& extent : file.extents) {
                if (extent.at < layout->dataAt || extent.length <= 0 || extent.at + extent.length > int64_t(size)) std::abort();
                length += extent.length;
            }
            if (length != file.size) std::abort();
        }
        for (const FatProblem& problem : listing.problems) fuzz::requireProgramText(problem.text);
    } catch (const GlyphError& error) {
        fuzz::requireProgramText(error.what());
    }
    return 0;
}
