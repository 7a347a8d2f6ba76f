#include "finder/lineorder.h"

#include <algorithm>
#include <iterator>

namespace glyph {

namespace {

// Whether a shape line and a named line (signature or header) are one font
// read twice: the same cell and arrangement, the shape's reading whole rows
// away from the named one by less than a glyph's height, or inside it.
bool sameFont(const FoundFont& named, const FoundFont& shape) {
    const Layout& a = named.layout;
    const Layout& b = shape.layout;
    if (a.arrangement != b.arrangement || a.width != b.width || a.height != b.height || a.bitOrder != b.bitOrder)
        return false;
    const int64_t distance = shape.offset - named.offset;
    const int64_t glyphBytes = int64_t{a.height} * a.bytesPerRow;
    if (distance % a.bytesPerRow == 0 && distance > -glyphBytes && distance < glyphBytes) return true;
    return a.arrangement == Arrangement::GlyphAfterGlyph && distance >= 0 &&
           distance + b.byteLength() <= a.byteLength() + glyphBytes;
}

// How far before a named line a shape line of the same font can start.
int64_t reachBefore(const FoundFont& found) {
    return int64_t{found.layout.height} * found.layout.bytesPerRow;
}

}  // namespace

void LineOrder::add(const FoundFont& found) {
    if (found.what == FoundWhat::Font) {
        // Shapes and named lines of one font lie within a font's length of
        // each other.
        const auto from = waiting_.lower_bound({found.offset - found.layout.byteLength() - reachBefore(found), {}});
        const auto to = waiting_.lower_bound({found.offset + found.layout.byteLength() + reachBefore(found) + 1, {}});
        if (found.method == FindMethod::Shape) {
            for (auto it = from; it != to; ++it)
                if (it->second.what == FoundWhat::Font && it->second.method != FindMethod::Shape &&
                    sameFont(it->second, found))
                    return;
        } else {
            for (auto it = from; it != to;)
                it = it->second.what == FoundWhat::Font && it->second.method == FindMethod::Shape &&
                             sameFont(found, it->second)
                         ? waiting_.erase(it)
                         : std::next(it);
        }
    }
    auto [at, inserted] = waiting_.emplace(keyOf(found), found);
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
