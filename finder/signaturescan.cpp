#include "finder/signaturescan.h"

#include <algorithm>
#include <vector>

#include "base/errors.h"
#include "font/signature.h"

namespace glyph {

namespace {

constexpr int64_t kPiece = int64_t{4} << 20;

size_t longestSignature() {
    size_t longest = 0;
    for (const FontKind& kind : kFontKinds) longest = std::max(longest, kind.signature.size());
    return longest;
}

// Reads the source in pieces overlapping by one signature less a byte, so
// that every match lies whole in some piece; a match is reported by the
// first piece it starts in and lies wholly inside.
void forEachPiece(const ByteSource& source, const std::function<bool(std::span<const uint8_t>, int64_t, int64_t)>& look) {
    const int64_t overlap = int64_t(longestSignature()) - 1;
    const int64_t size = source.size();
    std::vector<uint8_t> buffer;
    for (int64_t start = 0; start < size; start += kPiece) {
        // Every signature has a byte other than 0 within its first `overlap`
        // + 1 bytes, so none starts further than that before the data.
        const int64_t data = source.dataFrom(start);
        if (data >= size) break;
        start = std::max(start, data - overlap);
        const int64_t end = std::min(size, start + kPiece + overlap);
        buffer.resize(size_t(end - start));
        if (!source.readAt(start, buffer)) throw GlyphError(kStreamReadError);
        // Matches starting in [start, start + kPiece) belong to this piece.
        if (!look(buffer, start, std::min(size, start + kPiece))) return;
    }
}

}  // namespace

void forEachSignatureIn(const ByteSource& source, const std::function<bool(const SignatureAt&)>& visit) {
    forEachPiece(source, [&](std::span<const uint8_t> bytes, int64_t start, int64_t ownedEnd) {
        bool going = true;
        forEachFontSignature(bytes, [&](const SignatureMatch& match) {
            const int64_t offset = start + match.offset;
            if (offset >= ownedEnd) return true;  // the next piece's
            going = visit({offset, &kFontKinds[match.kind]});
            return going;
        });
        return going;
    });
}

std::optional<int64_t> firstSignatureIn(const ByteSource& source, const FontKind& kind) {
    if (kind.signature.empty()) return std::nullopt;
    std::optional<int64_t> found;
    forEachPiece(source, [&](std::span<const uint8_t> bytes, int64_t start, int64_t ownedEnd) {
        const int32_t at = FindSignature(bytes, kind.signature, 0);
        if (at >= 0 && start + at < ownedEnd) found = start + at;
        return !found;
    });
    return found;
}

}  // namespace glyph
