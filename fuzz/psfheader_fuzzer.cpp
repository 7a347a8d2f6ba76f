// PSF headers over fuzzed bytes, read through a window that may stop short
// of the file, as the finder's buffer does: the first two bytes say how many
// of the rest the window holds. A header found must describe a font the
// program can show that lies in the file, and nothing may read past the
// window.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "finder/psfheader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glyph;
    if (size < 2) return 0;
    const size_t windowBytes = size_t(data[0]) << 8 | data[1];
    // A copy of exactly the window's bytes, so that the sanitizer sees a read past it.
    const std::vector<uint8_t> window(data + 2, data + 2 + std::min(windowBytes, size - 2));
    const int64_t bytesToEnd = int64_t(size - 2);
    const std::optional<PsfHeader> header = psfHeaderAt(window, bytesToEnd);
    if (!header) return 0;
    const Layout layout = layoutOf(*header);
    if (!layoutIsValid(layout) || header->glyphsAt < 4 || header->glyphsAt + layout.byteLength() > bytesToEnd)
        std::abort();
    return 0;
}
