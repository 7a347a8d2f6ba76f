/*
 * Copies a requested range whole or not at all.
 */
#include "io/bytesource.h"

#include <algorithm>

namespace glyph {

bool MemorySource::readAt(int64_t offset, std::span<uint8_t> out) const {
    const auto length = static_cast<int64_t>(out.size());
    // Subtracting cannot overflow as offset + length could: size 10, offset 8 leaves 2.
    if (offset < 0 || offset > size() || length > size() - offset) return false;
    std::copy_n(bytes_.begin() + offset, out.size(), out.begin());
    return true;
}

}  // namespace glyph
