#pragma once
// Sources made of other sources' bytes: a file of a disk image, its
// clusters in order; bytes held in memory for as long as anyone reads them.

#include <memory>
#include <vector>

#include "containers/fat12.h"
#include "containers/memorybudget.h"
#include "io/bytebuffer.h"
#include "io/bytesource.h"

namespace glyph {

// The bytes of `extents` of `image`, one after the other.
class ExtentSource : public ByteSource {
public:
    ExtentSource(std::shared_ptr<const ByteSource> image, std::vector<ImageExtent> extents);
    int64_t size() const override { return size_; }
    bool readAt(int64_t offset, std::span<uint8_t> out) const override;
    const uint8_t* inMemory() const override;

private:
    std::shared_ptr<const ByteSource> image_;
    std::vector<ImageExtent> extents_;
    std::vector<int64_t> starts_;  // where each extent starts in this source
    int64_t size_ = 0;
};

// Bytes in memory that count against a budget until the last reader lets go.
class HeldSource : public ByteSource {
public:
    HeldSource(ByteBuffer bytes, size_t length, MemoryBudget::Reservation reservation,
               MemoryBudget::Reservation more = {})
        : bytes_(std::move(bytes)), length_(length), reservation_(std::move(reservation)), more_(std::move(more)) {}
    int64_t size() const override { return int64_t(length_); }
    bool readAt(int64_t offset, std::span<uint8_t> out) const override { return view().readAt(offset, out); }
    const uint8_t* inMemory() const override { return bytes_.data(); }

private:
    MemorySource view() const { return MemorySource(std::span(bytes_.data(), length_)); }
    ByteBuffer bytes_;
    size_t length_;
    MemoryBudget::Reservation reservation_, more_;
};

}  // namespace glyph
