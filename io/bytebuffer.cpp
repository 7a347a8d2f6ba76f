/*
 * Owns blocks from allocateLarge and releases them with free, so the two must match.
 */
#include "io/bytebuffer.h"

#include <cstdlib>
#include <cstring>

#include "base/errors.h"
#include "base/largememory.h"

namespace glyph {

void ByteBuffer::Free::operator()(uint8_t* p) const { std::free(p); }

ByteBuffer ByteBuffer::allocate(size_t size) {
    ByteBuffer buffer;
    // Size 0 keeps a null pointer, so null below means only failure.
    if (size == 0) return buffer;
    void* memory = allocateLarge(size);
    if (!memory) throw GlyphError(kOutOfMemory);
    buffer.bytes_.reset(static_cast<uint8_t*>(memory));
    buffer.size_ = size;
    return buffer;
}

ByteBuffer ByteBuffer::copyOf(std::span<const uint8_t> bytes) {
    ByteBuffer buffer = allocate(bytes.size());
    // An empty buffer's data is null, which memcpy must not receive.
    if (!bytes.empty()) std::memcpy(buffer.data(), bytes.data(), bytes.size());
    return buffer;
}

}  // namespace glyph
