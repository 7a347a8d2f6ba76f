// find over fuzzed bytes: headers whose pointers and sizes lead anywhere,
// fonts cut short, ROM bases of every value. Every line must format, come in
// order, and lie inside the data; nothing may crash or read outside it.

#include <cstdlib>

#include "finder/findline.h"
#include "finder/fontfinder.h"
#include "font/fontkind.h"
#include "font/kindname.h"
#include "io/bytesource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glyph;
    const MemorySource source(std::span<const uint8_t>(data, size));
    FoundFont last{-1, FoundWhat::Font, {}, FindMethod::Shape, std::nullopt, std::nullopt};
    findFonts(source, [&](const FoundFont& found) {
        if (found.offset < 0 || found.offset >= int64_t(size) || found < last) std::abort();
        // A font found by its signature, its look or a header's pointer lies
        // wholly in the data, in a layout the command line takes.
        if (found.what == FoundWhat::Font) {
            if (found.offset + found.layout.byteLength() > int64_t(size)) std::abort();
            const ParsedKind parsed = parseKindName(kindName(found.layout));
            if (!parsed.layout || !(*parsed.layout == found.layout)) std::abort();
        }
        if (findLineText(found).empty()) std::abort();
        last = found;
    });
    return 0;
}
