#pragma once
// The font bytes the in-process benchmarks draw: an 8x8 font block (2048
// bytes) of pseudo-random glyphs, about half the pixels ink.

#include <cstdint>
#include <vector>

namespace glyph::bench {

inline std::vector<uint8_t> randomFont8x8() {
    std::vector<uint8_t> font(2048);
    uint32_t state = 12345;
    for (uint8_t& byte : font) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return font;
}

}  // namespace glyph::bench
