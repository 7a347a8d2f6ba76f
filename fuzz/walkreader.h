#pragma once
// What the fuzz targets of the content walk share: small limits, and a
// visitor that reads every item handed on and holds every message to the
// program's texts.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/errors.h"
#include "containers/contentwalk.h"
#include "fuzzsupport.h"

namespace glyph::fuzz {

inline WalkOptions smallWalkOptions() {
    WalkOptions options;
    options.limits.expandBytes = int64_t{8} << 20;
    options.limits.depth = 4;
    options.limits.holdBytes = options.limits.windowBytes = int64_t{2} << 20;
    return options;
}

// Every item reads whole (up to a MiB), and there are not endlessly many.
class WalkReader : public WalkVisitor {
public:
    void item(WalkItem item) override {
        std::vector<uint8_t> bytes(size_t(std::min<int64_t>(item.source->size(), int64_t{1} << 20)));
        if (!item.window && !item.source->readAt(0, bytes)) std::abort();
        if (++items_ > 10000) std::abort();
    }
    void message(const std::string&, const std::string& text, bool) override {
        if (!text.starts_with(kNote)) requireProgramText(text);
    }
    int64_t windowSpread() const override { return int64_t{1} << 20; }

private:
    int items_ = 0;
};

}  // namespace glyph::fuzz
