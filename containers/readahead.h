#pragma once
// A stream read ahead on a thread of its own, a few chunks at most: what
// decodes a compressed stream works while what reads it searches the
// chunks before. For content that is read to its end (a search of all of
// it): stopping early waits for the chunk being read.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "containers/inputstream.h"

namespace glyph {

class ReadAheadStream : public InputStream {
public:
    // Reads `source`, which nothing else reads while this lives, up to
    // `chunks` chunks (kStreamChunk bytes each) ahead of `read`.
    ReadAheadStream(InputStream& source, size_t chunks);
    ~ReadAheadStream() override;
    ReadAheadStream(const ReadAheadStream&) = delete;
    ReadAheadStream& operator=(const ReadAheadStream&) = delete;

    // The bytes in the order the source gave them; what the source threw,
    // once they are all taken.
    size_t read(std::span<uint8_t> into) override;
    std::optional<int64_t> length() const override { return length_; }

private:
    void run();

    InputStream& source_;
    const std::optional<int64_t> length_;
    const size_t most_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<uint8_t>> ready_;
    size_t taken_ = 0;  // bytes of ready_.front() already read
    bool ended_ = false, stopping_ = false;
    std::exception_ptr failure_;
    std::thread reader_;  // last: it starts once the rest is made
};

}  // namespace glyph
