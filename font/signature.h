#pragma once
// The byte patterns that mark the start of each kind's font in a TOS file,
// and the search for them.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace glyph {

// The first bytes of a font of the given height (the kind's signature);
// empty for any other height.
std::vector<uint8_t> GetSignatureBySize(int32_t fontHeight);

// The lowest position >= startPos where `data` holds `signature` byte for
// byte, or -1 when there is none (also for an empty signature). A negative
// startPos is an index outside the data: "Range check error".
int32_t FindSignature(std::span<const uint8_t> data, std::span<const uint8_t> signature, int32_t startPos);

// Every position where `signature` occurs, overlapping ones included, in
// ascending order.
std::vector<int32_t> findAllSignatures(std::span<const uint8_t> data, std::span<const uint8_t> signature);

struct SignatureMatch {
    int32_t offset;
    size_t kind;  // index into kFontKinds
    auto operator<=>(const SignatureMatch&) const = default;
};

// Hands every match of every kind's signature to `visit` as the one pass
// over the data finds it, ordered by offset, then by kind: findAllSignatures
// for each kind merged. Only a few matches are held back at any time, however
// many there are. The search stops when `visit` returns false.
void forEachFontSignature(std::span<const uint8_t> data, const std::function<bool(const SignatureMatch&)>& visit);

// The matches forEachFontSignature finds, all of them.
std::vector<SignatureMatch> findAllFontSignatures(std::span<const uint8_t> data);

}  // namespace glyph
