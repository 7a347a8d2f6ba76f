#include "viewer/bytebuffer.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

#include "base/errors.h"

namespace glyph {

void ByteBuffer::Free::operator()(uint8_t* p) const { std::free(p); }

// Large files go into 2 MiB-aligned memory the kernel may back with huge
// pages: fewer page faults while the file is read in.
static constexpr size_t kHugePage = size_t{2} << 20;

ByteBuffer ByteBuffer::allocate(size_t size) {
    ByteBuffer buffer;
    if (size == 0) return buffer;
    void* memory = nullptr;
    if (size >= kHugePage) {
        size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
        memory = std::aligned_alloc(kHugePage, rounded);
        if (memory) madvise(memory, rounded, MADV_HUGEPAGE);
    } else {
        memory = std::malloc(size);
    }
    if (!memory) throw GlyphError(kOutOfMemory);
    buffer.bytes_.reset(static_cast<uint8_t*>(memory));
    buffer.size_ = size;
    return buffer;
}

ByteBuffer ByteBuffer::copyOf(std::span<const uint8_t> bytes) {
    ByteBuffer buffer = allocate(bytes.size());
    if (!bytes.empty()) std::memcpy(buffer.data(), bytes.data(), bytes.size());
    return buffer;
}

}  // namespace glyph
