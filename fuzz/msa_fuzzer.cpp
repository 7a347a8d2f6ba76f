// The MSA decoder over fuzzed images: it decodes a disk of exactly the
// header's geometry or fails with one of the program's texts, and never
// reads or writes outside the image and the disk.

#include <cstdlib>
#include <span>

#include "base/errors.h"
#include "containers/msa.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glyph;
    const std::span<const uint8_t> msa(data, size);
    try {
        const ByteBuffer disk = decodeMsa(msa);
        if (int64_t(disk.size()) != msaGeometryOf(msa)->diskBytes()) std::abort();
    } catch (const GlyphError& error) {
        fuzz::requireProgramText(error.what());
    }
    return 0;
}
