#include "finder/rombase.h"

namespace glyph {

std::optional<uint32_t> romBaseOf(std::span<const uint8_t> fileStart) {
    if (fileStart.size() < kRomHeaderBytes) return std::nullopt;
    const uint8_t* at = fileStart.data() + kRomBaseAt;
    const uint32_t base = uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
    if (base == 0 || base % 2 != 0) return std::nullopt;
    return base;
}

}  // namespace glyph
