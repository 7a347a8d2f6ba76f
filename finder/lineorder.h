#pragma once
// The lines of one file as the finder produces them, put in order (offset,
// then kind) and freed of repeats before they go out: one font is one line.

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "finder/foundfont.h"

namespace glyph {

class LineOrder {
public:
    using Emit = std::function<void(const FoundFont&)>;
    explicit LineOrder(Emit emit) : emit_(std::move(emit)) {}

    // A signature or a header's line is always kept; a header's data line
    // and a signature at the same place make one line, the signature's. A
    // shape line gives way to either when it is the same font: the same
    // arrangement and cell a whole number of rows away, less than a glyph's
    // height, or within the named font.
    void add(const FoundFont& found);

    // Sends every line before `offset`; later lines must not come before it.
    void flushBefore(int64_t offset);
    void flushAll() { flushBefore(INT64_MAX); }

private:
    using Key = std::pair<int64_t, decltype(std::declval<FoundFont>().rank())>;
    static Key keyOf(const FoundFont& found) { return {found.offset, found.rank()}; }

    Emit emit_;
    std::map<Key, FoundFont> waiting_;
    int64_t sentBefore_ = 0;  // lines before this offset have gone out
};

}  // namespace glyph
