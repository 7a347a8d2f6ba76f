#include "finder/lineorder.h"

#include "font/fontkind.h"

namespace glyph {

namespace {

// Offsets where the same font as a line of `kind` at `offset` could be read
// by shape: whole scan lines away, less than its height.
template <typename Visit>
void forEachRowShift(int kind, int64_t offset, Visit visit) {
    const FontKind& k = kFontKinds[size_t(kind)];
    for (int lines = 1 - k.layout.height; lines < k.layout.height; ++lines) visit(offset + int64_t{lines} * k.layout.bytesPerRow);
}

}  // namespace

bool LineOrder::sameFontAsNamed(const FoundFont& shape) const {
    bool named = false;
    forEachRowShift(shape.kind, shape.offset, [&](int64_t at) {
        auto found = waiting_.find({at, shape.kind});
        if (found != waiting_.end() && found->second.method != FindMethod::Shape) named = true;
    });
    return named;
}

void LineOrder::dropShapesOfSameFont(const FoundFont& named) {
    forEachRowShift(named.kind, named.offset, [&](int64_t at) {
        auto found = waiting_.find({at, named.kind});
        if (found != waiting_.end() && found->second.method == FindMethod::Shape) waiting_.erase(found);
    });
}

void LineOrder::add(const FoundFont& found) {
    const std::pair<int64_t, int> key{found.offset, found.kind};
    if (found.kind != kGemKind) {
        if (found.method == FindMethod::Shape) {
            if (sameFontAsNamed(found)) return;
        } else {
            dropShapesOfSameFont(found);
        }
    }
    auto [at, inserted] = waiting_.emplace(key, found);
    if (!inserted && found.method < at->second.method) at->second = found;
    // A line that arrives after its place has gone out (a header pointing
    // far back) goes out at once rather than never.
    if (found.offset < sentBefore_) flushBefore(sentBefore_);
}

void LineOrder::flushBefore(int64_t offset) {
    while (!waiting_.empty() && waiting_.begin()->first.first < offset) {
        emit_(waiting_.begin()->second);
        waiting_.erase(waiting_.begin());
    }
    if (offset > sentBefore_) sentBefore_ = offset;
}

}  // namespace glyph
