#include "font/signature.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "base/checked.h"
#include "font/fontkind.h"

namespace glyph {

std::vector<uint8_t> GetSignatureBySize(int32_t fontHeight) {
    const std::span<const uint8_t> signature = fontKindOf(fontHeight).signature;
    return {signature.begin(), signature.end()};
}

namespace {

// The byte the search looks for before comparing the whole signature: the
// first non-zero one, as zero is by far the most common byte of a TOS image
// and every signature starts with a run of zeros.
size_t anchorIndex(std::span<const uint8_t> signature) {
    auto nonZero = std::find_if(signature.begin(), signature.end(), [](uint8_t b) { return b != 0; });
    return nonZero == signature.end() ? 0 : static_cast<size_t>(nonZero - signature.begin());
}

// The lowest match at or after `start`, or -1. Every match has the anchor at
// the same place, so checking the anchor's occurrences in order finds the
// same position a byte-by-byte scan would.
int64_t findFrom(std::span<const uint8_t> data, std::span<const uint8_t> signature, size_t start) {
    if (data.size() < signature.size() || start > data.size() - signature.size()) return -1;
    const size_t anchor = anchorIndex(signature);
    const uint8_t anchorByte = signature[anchor];
    const uint8_t* const base = data.data();
    const uint8_t* const lastCandidate = base + (data.size() - signature.size());
    const uint8_t* const end = lastCandidate + anchor + 1;  // past the last anchor position
    for (const uint8_t* at = base + start + anchor; at < end; ++at) {
        at = static_cast<const uint8_t*>(std::memchr(at, anchorByte, static_cast<size_t>(end - at)));
        if (!at) return -1;
        const uint8_t* candidate = at - anchor;
        if (std::memcmp(candidate, signature.data(), signature.size()) == 0) return candidate - base;
    }
    return -1;
}

}  // namespace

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

namespace {

// Byte pairs as 16-bit lanes, eight of them at once: GCC and clang turn these
// into the target's vector instructions (SSE2 on any x86-64).
using PairLanes = uint16_t __attribute__((vector_size(16)));
constexpr size_t kBlockBytes = sizeof(PairLanes);

struct KindSearch {
    std::vector<uint8_t> signature;
    size_t anchor;      // the pair's first byte within the signature
    uint16_t pair;      // the two bytes there, as a lane holds them
    PairLanes anchors;  // the pair in every lane
};

// The pair at `at` read as a lane reads it: the first byte in the low half.
uint16_t pairAt(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

PairLanes loadLanes(const uint8_t* at) {
    PairLanes lanes;
    std::memcpy(&lanes, at, sizeof lanes);
    return lanes;
}

bool anyLaneSet(const PairLanes& lanes) {
    uint64_t words[sizeof lanes / 8];
    std::memcpy(words, &lanes, sizeof words);
    uint64_t any = 0;
    for (uint64_t word : words) any |= word;
    return any != 0;
}

}  // namespace

void forEachFontSignature(std::span<const uint8_t> data, const std::function<bool(const SignatureMatch&)>& visit) {
    // Each kind is looked for by the two bytes at its anchor; a position
    // holding one of the pairs is compared in full.
    std::array<KindSearch, kFontKinds.size()> kinds;
    size_t deepestAnchor = 0;
    for (size_t kind = 0; kind < kinds.size(); ++kind) {
        KindSearch& search = kinds[kind];
        search.signature = GetSignatureBySize(kFontKinds[kind].layout.height);
        search.anchor = std::min(anchorIndex(search.signature), search.signature.size() - 2);
        search.pair = pairAt(search.signature.data() + search.anchor);
        for (size_t lane = 0; lane < kBlockBytes / 2; ++lane) search.anchors[lane] = search.pair;
        deepestAnchor = std::max(deepestAnchor, search.anchor);
    }

    // Anchors sit at different depths in the signatures, so matches arrive
    // out of order, but never by more than the deepest anchor: a match whose
    // offset lies that far behind the position being looked at is final.
    std::vector<SignatureMatch> pending;  // ascending
    bool going = true;
    auto handOverBefore = [&](size_t at) {
        size_t ready = 0;
        while (ready < pending.size() && size_t(pending[ready].offset) + deepestAnchor < at && going)
            going = visit(pending[ready++]);
        pending.erase(pending.begin(), pending.begin() + long(ready));
    };

    auto checkPosition = [&](size_t at) {
        if (at + 1 >= data.size()) return;
        const uint16_t pair = pairAt(data.data() + at);
        for (size_t kind = 0; kind < kinds.size(); ++kind) {
            const KindSearch& search = kinds[kind];
            if (pair != search.pair || at < search.anchor) continue;
            const size_t candidate = at - search.anchor;
            if (data.size() < search.signature.size() || candidate > data.size() - search.signature.size()) continue;
            if (std::memcmp(data.data() + candidate, search.signature.data(), search.signature.size()) == 0) {
                const SignatureMatch match{static_cast<int32_t>(candidate), kind};
                pending.insert(std::upper_bound(pending.begin(), pending.end(), match), match);
            }
        }
    };

    // A block covers the pairs starting at its 16 positions: the even ones
    // from a load at the block, the odd ones from a load one byte further.
    size_t at = 0;
    for (; going && data.size() > kBlockBytes && at < data.size() - kBlockBytes; at += kBlockBytes) {
        const PairLanes even = loadLanes(data.data() + at);
        const PairLanes odd = loadLanes(data.data() + at + 1);
        PairLanes hits = (even == kinds[0].anchors) | (odd == kinds[0].anchors);
        for (size_t kind = 1; kind < kinds.size(); ++kind)
            hits |= (even == kinds[kind].anchors) | (odd == kinds[kind].anchors);
        if (anyLaneSet(hits)) {  // rare: look at the block's positions one by one
            handOverBefore(at);
            for (size_t k = at; k < at + kBlockBytes; ++k) checkPosition(k);
        }
    }
    for (; going && at < data.size(); ++at) checkPosition(at);
    handOverBefore(SIZE_MAX);
}

std::vector<SignatureMatch> findAllFontSignatures(std::span<const uint8_t> data) {
    std::vector<SignatureMatch> matches;
    forEachFontSignature(data, [&matches](const SignatureMatch& match) {
        matches.push_back(match);
        return true;
    });
    return matches;
}

}  // namespace glyph
