#pragma once
// Random access to the bytes of the file being searched, for the few reads
// that jump away from the piece in hand (a GEM header's tables).

#include <cstdint>
#include <span>

namespace glyph {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int64_t size() const = 0;
    // Fills `out` with the bytes at `offset`; false when they are not all
    // inside the source or cannot be read.
    virtual bool readAt(int64_t offset, std::span<uint8_t> out) const = 0;
    // All the bytes, when they are in memory already: read in place, not copied.
    virtual const uint8_t* inMemory() const { return nullptr; }
    // The first position at or after `offset` that may hold a byte other than
    // 0, or size() when none does: a search for patterns that have such bytes
    // passes over the holes of a sparse file without reading them.
    virtual int64_t dataFrom(int64_t offset) const { return offset; }
};

// Bytes already in memory.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    int64_t size() const override { return static_cast<int64_t>(bytes_.size()); }
    bool readAt(int64_t offset, std::span<uint8_t> out) const override;
    const uint8_t* inMemory() const override { return bytes_.data(); }

private:
    std::span<const uint8_t> bytes_;
};

}  // namespace glyph
