#pragma once
// The kinds' signatures in a source of any size, read a piece at a time:
// scan's list, and where a font is when no offset is given.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "font/fontkind.h"
#include "io/bytesource.h"

namespace glyph {

struct SignatureAt {
    int64_t offset;
    const FontKind* kind;
};

// Hands every match of every kind's signature to `visit`, ordered by offset,
// then by kind, as forEachFontSignature does for bytes in memory; memory
// stays small whatever the source's size. The search stops when `visit`
// returns false. Fails with "Stream read error" when the source cannot be read.
void forEachSignatureIn(const ByteSource& source, const std::function<bool(const SignatureAt&)>& visit);

// The lowest offset where `kind`'s signature occurs, if it does.
std::optional<int64_t> firstSignatureIn(const ByteSource& source, const FontKind& kind);

}  // namespace glyph
