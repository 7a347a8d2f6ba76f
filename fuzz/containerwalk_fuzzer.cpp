// The walk through fuzzed content: archives and compressed files through
// libarchive, MSA and FAT12 disks, inside each other. Every item handed on
// reads whole, every message is one of the program's texts or libarchive's
// reason after "Stream read error: ", and small limits hold.

#include <cstdlib>
#include <memory>
#include <vector>

#include "base/errors.h"
#include "containers/contentwalk.h"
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
    if (size == 0) return 0;
    WalkOptions options;
    options.limits.expandBytes = int64_t{8} << 20;
    options.limits.depth = 4;
    options.limits.holdBytes = options.limits.windowBytes = int64_t{2} << 20;
    MemoryBudget budget(int64_t{4} << 20);
    Reader reader;
    auto content = std::make_shared<MemorySource>(std::span(data, size));
    try {
        walkContent("fuzz", content, options, budget, reader);
    } catch (const GlyphError& error) {
        fuzz::requireProgramText(error.what());
    }
    return 0;
}
