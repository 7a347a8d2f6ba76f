// Writes the benchmarks' test file: SIZE MiB of pseudo-random bytes in which
// no font signature occurs, so that a Show reads it all and searches it all.

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "font/fontkind.h"
#include "font/signature.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: makeimage FILE SIZE_MIB\n");
        return 2;
    }
    const size_t size = std::strtoull(argv[2], nullptr, 10) << 20;
    std::vector<uint8_t> bytes(size);
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (size_t i = 0; i < size; i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        for (size_t k = 0; k < 8 && i + k < size; ++k) bytes[i + k] = static_cast<uint8_t>(state >> (8 * k));
    }
    // Every signature starts with a zero byte; a chance match loses it.
    for (const glyph::FontKind& kind : glyph::kFontKinds)
        for (int32_t hit : glyph::findAllSignatures(bytes, glyph::GetSignatureBySize(kind.layout.height)))
            bytes[static_cast<size_t>(hit)] = 0xFF;

    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(bytes.data(), 1, size, out) != size || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
