#pragma once
// A stream searched as a source, through a window of the bytes last read:
// content too large to hold whole that comes out of an archive, a
// compressed file or a pipe.
//
// The window holds up to `capacity` bytes. A read inside it is served from
// memory; a read past it pulls the stream forward, and the bytes that fall
// out of the window behind are gone: a later read of them fails. The search
// reads its pieces forward, a bounded distance apart (`spread`, what
// finder/fontfinder.h says its workers need), so the window drops nothing
// within `spread` of the furthest piece read and refuses a read that would
// (a GEM header's table far ahead, which is then not seen). A stream of
// unknown length is given the length `assumed`: the bytes after its end
// read as zeros, which hold no font; `end()` tells where it really ended
// once that is known.

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "containers/inputstream.h"
#include "io/bytesource.h"

namespace glyph {

// A read at least this long is a search's piece: the window moves on to it.
inline constexpr int64_t kWindowPieceRead = int64_t{64} << 10;

class WindowSource : public ByteSource {
public:
    // `first` holds the stream's first bytes, already read from it.
    WindowSource(StreamChunks first, InputStream& rest, int64_t capacity, int64_t spread, std::optional<int64_t> length,
                 int64_t assumed);

    int64_t size() const override { return size_; }
    bool readAt(int64_t offset, std::span<uint8_t> out) const override;
    int64_t dataFrom(int64_t offset) const override;
    // Where the stream ended, once a read has reached it.
    std::optional<int64_t> end() const;
    // The stream failed while the window read it: what it threw.
    std::exception_ptr failure() const;

private:
    bool pullTo(int64_t until) const;  // with mutex_ held
    void dropBefore(int64_t offset) const;

    mutable std::mutex mutex_;
    mutable StreamChunks chunks_;                      // the window, in order
    mutable int64_t low_ = 0, high_ = 0;               // the window's bytes [low_, high_)
    mutable int64_t front_ = 0;                        // the furthest piece read's start
    mutable std::optional<int64_t> end_;
    mutable std::exception_ptr failure_;
    InputStream& rest_;
    int64_t capacity_, spread_, size_;
    bool lengthKnown_;
};

}  // namespace glyph
