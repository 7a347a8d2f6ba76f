#include "containers/streams/streamcopy.h"

#include <algorithm>
#include <cstring>

#include "containers/windowsource.h"

namespace glyph {

bool StreamCopy::readAt(int64_t offset, std::span<uint8_t> out) const {
    if (offset < offset_ || offset > size() || int64_t(out.size()) > size() - offset) return false;
    std::memcpy(out.data(), bytes_.data() + (offset - offset_), out.size());
    return true;
}

StreamCopy copyStreamAt(const ByteSource& content, int64_t offset, int64_t most) {
    std::vector<uint8_t> bytes;
    const int64_t end = offset + std::min(most, std::max<int64_t>(0, content.size() - offset));
    for (int64_t at = offset; at < end;) {
        // Pieces as long as a search's, which a window lets go ahead.
        const int64_t count = std::min(kWindowPieceRead, end - at);
        bytes.resize(size_t(at - offset + count));
        if (!content.readAt(at, std::span(bytes).subspan(size_t(at - offset)))) {
            bytes.resize(size_t(at - offset));
            break;
        }
        at += count;
    }
    return StreamCopy(offset, std::move(bytes));
}

}  // namespace glyph
