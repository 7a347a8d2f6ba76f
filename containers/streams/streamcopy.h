#pragma once
// The first bytes of a compressed stream inside content read through a
// window (containers/windowsource.h), copied while the window still holds
// them, so that the stream can be opened once the search of that content
// is done. The copy answers at the stream's own offsets.

#include <cstdint>
#include <span>
#include <vector>

#include "io/bytesource.h"

namespace glyph {

class StreamCopy : public ByteSource {
public:
    StreamCopy(int64_t offset, std::vector<uint8_t> bytes) : offset_(offset), bytes_(std::move(bytes)) {}
    int64_t size() const override { return offset_ + int64_t(bytes_.size()); }
    bool readAt(int64_t offset, std::span<uint8_t> out) const override;
    int64_t offset() const { return offset_; }
    std::span<const uint8_t> bytes() const { return bytes_; }

private:
    int64_t offset_;
    std::vector<uint8_t> bytes_;
};

// Up to `most` bytes of `content` from `offset` on, as many as it lets be
// read now, a search's piece at a time.
StreamCopy copyStreamAt(const ByteSource& content, int64_t offset, int64_t most);

}  // namespace glyph
