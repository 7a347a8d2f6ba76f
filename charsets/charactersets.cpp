// The character sets, in the order of the CharacterSet values. A new set is
// a file that defines its CharacterSetInfo, its value in characterset.h and
// its name on these lines.

#include "charsets/charsetinfo.h"

namespace glyph {

extern const CharacterSetInfo kAtariStSet, kCodePage437Set;

namespace {
constexpr const CharacterSetInfo* kSets[] = {&kAtariStSet, &kCodePage437Set};
}  // namespace

std::span<const CharacterSetInfo* const> characterSets() { return kSets; }

const CharacterSetInfo& characterSetInfo(CharacterSet set) { return *kSets[size_t(set)]; }

}  // namespace glyph
