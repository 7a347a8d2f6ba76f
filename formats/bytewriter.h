#pragma once
// Binary file layouts built in memory, field by field, in either byte order.

#include <cstdint>
#include <string_view>
#include <vector>

namespace glyph {

class ByteWriter {
public:
    void u8(uint32_t value) { bytes_.push_back(static_cast<uint8_t>(value)); }
    void u16le(uint32_t value) { u8(value), u8(value >> 8); }
    void u32le(uint32_t value) { u16le(value), u16le(value >> 16); }
    void u16be(uint32_t value) { u8(value >> 8), u8(value); }
    void u32be(uint32_t value) { u16be(value >> 16), u16be(value); }
    void append(const std::vector<uint8_t>& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    void append(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }

    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace glyph
