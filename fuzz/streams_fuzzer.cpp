// Compressed streams carved from fuzzed content at its first offsets: every
// format's header and decoder on hostile bytes, nested streams included.
// What a stream gives reads whole, every message is a note or one of the
// program's texts, and the limits hold.

#include <cstdlib>
#include <memory>
#include <vector>

#include "base/errors.h"
#include "containers/contentwalk.h"
#include "containers/streams/streamformat.h"
#include "fuzzsupport.h"

namespace {

using namespace glyph;

class Reader : public WalkVisitor {
public:
    void item(WalkItem item) override {
        std::vector<uint8_t> bytes(size_t(std::min<int64_t>(item.source->size(), int64_t{1} << 20)));
        if (!item.window && !item.source->readAt(0, bytes)) std::abort();
        if (++items_ > 10000) std::abort();
    }
    void message(const std::string&, const std::string& text, bool) override {
        if (!text.starts_with(kNote)) fuzz::requireProgramText(text);
    }
    int64_t windowSpread() const override { return int64_t{1} << 20; }

private:
    int items_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WalkOptions options;
    options.limits.expandBytes = int64_t{8} << 20;
    options.limits.depth = 4;
    options.limits.holdBytes = options.limits.windowBytes = int64_t{2} << 20;
    MemoryBudget budget(int64_t{4} << 20);
    Reader reader;
    const MemorySource content(std::span(data, size));
    int64_t expandLeft = options.limits.totalBytes();
    for (size_t offset = 0; offset < std::min<size_t>(size, 16); ++offset) {
        try {
            walkStreamIn("fuzz", content, int64_t(offset), 0, options, budget, reader, expandLeft);
        } catch (const GlyphError& error) {
            fuzz::requireProgramText(error.what());
        }
        streamEndsWithin(std::span(data + offset, size - offset), int64_t{1} << 20);
    }
    return 0;
}
