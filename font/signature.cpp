#include "font/signature.h"

#include <cstring>

#include "base/checked.h"

namespace glyph {

std::vector<uint8_t> GetSignatureBySize(int32_t fontHeight) {
    switch (fontHeight) {
        case 6: return {0x00, 0x82, 0x04, 0x21};
        case 8: return {0x00, 0x18, 0x3C, 0x18};
        case 16: {
            std::vector<uint8_t> signature(30, 0x00);
            signature.insert(signature.end(), {0x11, 0x04, 0x00, 0x00, 0x00, 0x00, 0x18, 0x00, 0x38});
            return signature;
        }
        case 32: {
            std::vector<uint8_t> signature(61, 0x00);
            signature.insert(signature.end(), {0xC0, 0x80, 0x30});
            return signature;
        }
        default: return {};
    }
}

// glibc's memmem finds the first occurrence with a linear-time algorithm that
// skips ahead on mismatches, which is the same answer as a byte-by-byte scan.
static int64_t findFrom(std::span<const uint8_t> data, std::span<const uint8_t> signature, size_t start) {
    if (start > data.size()) return -1;
    const void* hit = memmem(data.data() + start, data.size() - start, signature.data(), signature.size());
    return hit ? static_cast<const uint8_t*>(hit) - data.data() : -1;
}

int32_t FindSignature(std::span<const uint8_t> data, std::span<const uint8_t> signature, int32_t startPos) {
    if (signature.empty()) return -1;
    if (int64_t(data.size()) - int64_t(signature.size()) < startPos) return -1;
    if (startPos < 0) throwRangeCheckError();
    return static_cast<int32_t>(findFrom(data, signature, static_cast<size_t>(startPos)));
}

std::vector<int32_t> findAllSignatures(std::span<const uint8_t> data, std::span<const uint8_t> signature) {
    std::vector<int32_t> positions;
    if (signature.empty()) return positions;
    for (int64_t hit = findFrom(data, signature, 0); hit >= 0;
         hit = findFrom(data, signature, static_cast<size_t>(hit) + 1))
        positions.push_back(static_cast<int32_t>(hit));
    return positions;
}

}  // namespace glyph
