#pragma once
// The bytes of a loaded file. Unlike a vector it is not zero-filled when
// allocated: a file of hundreds of MiB is written once, by the read itself.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace glyph {

class ByteBuffer {
public:
    ByteBuffer() = default;
    // Uninitialised storage for `size` bytes; "Out of memory" when it cannot be had.
    static ByteBuffer allocate(size_t size);
    // A copy of `bytes` (for tests and small data).
    static ByteBuffer copyOf(std::span<const uint8_t> bytes);

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    uint8_t* data() { return bytes_.get(); }
    const uint8_t* data() const { return bytes_.get(); }
    std::span<const uint8_t> span() const { return {bytes_.get(), size_}; }

private:
    struct Free {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, Free> bytes_;
    size_t size_ = 0;
};

}  // namespace glyph
