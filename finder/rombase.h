#pragma once
// The address a TOS ROM image is made for. Its header starts the image, and
// the 32-bit big-endian word at offset 8 (os_beg) is the address of the
// image's first byte: the ROM's own structures, the GEM headers of the system
// fonts among them, point into the image with absolute addresses.

#include <cstdint>
#include <optional>
#include <span>

namespace glyph {

inline constexpr size_t kRomBaseAt = 8;
inline constexpr size_t kRomHeaderBytes = kRomBaseAt + 4;

// os_beg from the first bytes of a file, when it can be a ROM's base: not
// zero (a ROM is never mapped there) and even (the 68000 runs from even
// addresses). Whether the pointers of a header really are absolute is for
// the header's own tables to show.
std::optional<uint32_t> romBaseOf(std::span<const uint8_t> fileStart);

}  // namespace glyph
