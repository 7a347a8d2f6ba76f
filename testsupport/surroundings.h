#pragma once
// Bytes that are not fonts, made the same way on every run, for planting
// fonts among: machine code, text, deflated data, zeros, noise, and fonts
// stored glyph after glyph as PSF files store them.

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "font/fontkind.h"

namespace glyph::testsupport {

using Bytes = std::vector<uint8_t>;

inline uint32_t nextValue(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

inline Bytes noiseBytes(size_t size, uint32_t seed = 99) {
    Bytes out(size);
    for (uint8_t& b : out) b = uint8_t(nextValue(seed));
    return out;
}

// 68000 code as compilers leave it: moves, branches, returns, pushes of
// registers, with immediate words and addresses full of zero bytes.
inline Bytes m68kCode(size_t size, uint32_t seed = 5) {
    static const uint16_t kOpcodes[] = {0x4E75, 0x4E56, 0x4E5E, 0x48E7, 0x4CDF, 0x2F0E, 0x2F3C, 0x41F9, 0x43F9,
                                        0x6100, 0x6700, 0x6600, 0x4EB9, 0x4EF9, 0x3028, 0x3140, 0x7000, 0x7201,
                                        0x0C40, 0x4A40, 0x5340, 0xD040, 0x2040, 0x206F, 0x4280, 0x4E4E, 0x4E41};
    Bytes out;
    while (out.size() < size) {
        const uint16_t op = kOpcodes[nextValue(seed) % std::size(kOpcodes)];
        out.push_back(uint8_t(op >> 8));
        out.push_back(uint8_t(op));
        for (uint32_t extra = nextValue(seed) % 3; extra > 0; --extra) {
            const uint32_t v = nextValue(seed);
            out.push_back((v & 3) ? 0 : uint8_t(v >> 8));  // high bytes of small values and addresses
            out.push_back(uint8_t(v >> 16) & ((v & 4) ? 0xFF : 0x3F));
        }
    }
    out.resize(size);
    return out;
}

inline Bytes englishText(size_t size, uint32_t seed = 3) {
    static const char* const kWords[] = {"the",    "font",   "of",   "system", "and",  "is",   "a",
                                         "screen", "glyph",  "Atari", "with", "in",   "to",   "character",
                                         "TOS",    "desktop", "file", "ROM",  "each", "line", "256"};
    std::string text;
    while (text.size() < size) {
        text += kWords[nextValue(seed) % std::size(kWords)];
        text += (nextValue(seed) % 11 == 0) ? ".\r\n" : " ";
    }
    return Bytes(text.begin(), text.begin() + long(size));
}

inline Bytes deflated(const Bytes& data) {
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, data.data(), uLong(data.size()), 9) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

// A font in its kind's layout stored glyph after glyph, each glyph's rows
// one after another in whole bytes, as in a PSF file.
inline Bytes glyphAfterGlyph(const Bytes& font, const FontKind& kind) {
    const size_t rowBytes = size_t(kind.layout.width + 7) / 8;
    Bytes out(256 * size_t(kind.layout.height) * rowBytes);
    for (int c = 0; c < 256; ++c)
        for (int r = 0; r < kind.layout.height; ++r)
            for (int x = 0; x < kind.layout.width; ++x) {
                const size_t bit = size_t(c * kind.layout.width + x);
                if (!(font[size_t(r * kind.layout.bytesPerRow) + bit / 8] & (0x80 >> (bit % 8)))) continue;
                out[(size_t(c) * size_t(kind.layout.height) + size_t(r)) * rowBytes + size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
            }
    return out;
}

}  // namespace glyph::testsupport
