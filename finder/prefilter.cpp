#include "finder/prefilter.h"

#include <algorithm>
#include <cstring>

#include "containers/streams/streamformat.h"
#include "finder/gemheader.h"
#include "finder/psfheader.h"
#include "finder/tosbytes.h"
#include "font/layout.h"

namespace glyph {

namespace {

// A TOS kind's first look: the space blank on its first rows, the comma on
// its upper half, the letters inked on their middle half.
bool firstLookAt(const FontKind& kind, const uint8_t* font) {
    const int h = kind.layout.height;
    for (int r = 0; r < kTosSpaceRowsLooked && r < h; ++r)
        if (glyphRow(kind.layout, font, kFirstLookSpace, r)) return false;
    for (int r = 0; r < upperHalfRows(h); ++r)
        if (glyphRow(kind.layout, font, kFirstLookComma, r)) return false;
    const RowSpan rows = middleRows(h);
    for (int letter : kInkedOnMiddleRows)
        for (int r = rows.first; r <= rows.last; ++r)
            if (!glyphRow(kind.layout, font, letter, r)) return false;
    return true;
}

}  // namespace

CandidateMask candidateMaskAt(const uint8_t* data, size_t size, size_t at, CandidateMask wanted) {
    CandidateMask mask = 0;
    if (at > size) return 0;
    const size_t left = size - at;
    for (unsigned k = 0; k < kFontKinds.size(); ++k) {
        if (!(wanted >> k & 1)) continue;
        const FontKind& kind = kFontKinds[k];
        if (size_t(kind.layout.byteLength()) <= left && firstLookAt(kind, data + at)) mask |= 1u << k;
    }
    if ((wanted & kMayBeGemHeader) && kGemHeaderBytes <= left && mayBeGemHeader(data + at)) mask |= kMayBeGemHeader;
    if ((wanted & kMayBePsfHeader) && kPsf1HeaderBytes <= left && mayBePsfHeader(data + at)) mask |= kMayBePsfHeader;
    if ((wanted & kMayBeStream) && left >= 2 &&
        std::any_of(kStreamMarks.begin(), kStreamMarks.end(),
                    [&](const StreamMark& mark) { return data[at] == mark[0] && data[at + 1] == mark[1]; }))
        mask |= kMayBeStream;
    for (size_t k = 0; k < kFontKinds.size(); ++k) {
        const std::span<const uint8_t> signature = kFontKinds[k].signature;
        if ((wanted & signatureAt(k)) && signature.size() <= left &&
            std::memcmp(data + at, signature.data(), signature.size()) == 0)
            mask |= signatureAt(k);
    }
    return mask & wanted;
}

}  // namespace glyph
