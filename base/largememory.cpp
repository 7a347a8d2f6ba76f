/*
 * Allocates with malloc below 2 MiB and from there on in aligned blocks with a huge-page hint.
 */
#include "base/largememory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace glyph {

static constexpr size_t kHugePage = size_t{2} << 20;

void* allocateLarge(size_t bytes) {
    if (bytes < kHugePage) return std::malloc(bytes == 0 ? 1 : bytes);
    // Rounds up to whole huge pages: 3 MiB becomes 4.
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = std::aligned_alloc(kHugePage, rounded);
    if (memory) ::madvise(memory, rounded, MADV_HUGEPAGE);
    return memory;
}

}  // namespace glyph
