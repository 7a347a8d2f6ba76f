#pragma once
// Bytes that come one after the other and only once: an archive's member, a
// compressed file's content, a pipe on standard input.

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "io/bytesource.h"

namespace glyph {

class InputStream {
public:
    virtual ~InputStream() = default;
    // Up to `into.size()` of the next bytes; 0 only at the end. Throws
    // GlyphError when the bytes cannot be had (a damaged archive, a failing read).
    virtual size_t read(std::span<uint8_t> into) = 0;
    // How many bytes the stream holds, when that is known beforehand.
    virtual std::optional<int64_t> length() const { return std::nullopt; }
};

// Reads until `into` is full or the stream ends; how many bytes came.
size_t readFully(InputStream& stream, std::span<uint8_t> into);

// Reads and drops what is left of the stream, up to `most` bytes; how many.
int64_t skipStream(InputStream& stream, int64_t most);

// The first bytes of a stream, read in pieces of up to a MiB.
using StreamChunks = std::deque<std::vector<uint8_t>>;
inline constexpr size_t kStreamChunk = size_t{1} << 20;

// Reads up to `most` bytes of `stream` into `chunks`; how many came.
int64_t readChunks(InputStream& stream, int64_t most, StreamChunks& chunks);

// A source read forward from `offset` to its end, a search's piece at a
// time (containers/windowsource.h lets such reads go far ahead).
class SourceStream : public InputStream {
public:
    SourceStream(const ByteSource& source, int64_t offset) : source_(source), at_(offset) {}
    size_t read(std::span<uint8_t> into) override;
    std::optional<int64_t> length() const override { return source_.size() - at_; }

private:
    const ByteSource& source_;
    int64_t at_;
};

// A file descriptor read forward: standard input when it is a pipe.
class FdStream : public InputStream {
public:
    explicit FdStream(int fd) : fd_(fd) {}
    size_t read(std::span<uint8_t> into) override;

private:
    int fd_;
};

// Bytes already taken from a stream, then the rest of it.
class ReplayStream : public InputStream {
public:
    ReplayStream(const StreamChunks& first, InputStream& rest) : first_(first), rest_(rest) {}
    size_t read(std::span<uint8_t> into) override;
    std::optional<int64_t> length() const override { return rest_.length(); }

private:
    const StreamChunks& first_;
    size_t chunk_ = 0, at_ = 0;
    InputStream& rest_;
};

// A stream cut after `most` bytes, or sooner when `total`, what is left of
// the bytes the streams of one file given may expand to, runs out: every
// byte read counts against it. `cut()` tells whether bytes were left over.
class LimitedStream : public InputStream {
public:
    LimitedStream(InputStream& stream, int64_t most, int64_t& total) : stream_(stream), most_(most), total_(total) {}
    size_t read(std::span<uint8_t> into) override;
    std::optional<int64_t> length() const override { return stream_.length(); }
    bool cut() const { return cut_; }
    // Whether the cut came from the file's total rather than this stream's own limit.
    bool cutByTotal() const { return cut_ && total_ <= 0 && done_ < most_; }
    // The bytes this stream may still give.
    int64_t left() const { return std::min(most_ - done_, total_); }

private:
    InputStream& stream_;
    int64_t most_;
    int64_t& total_;
    int64_t done_ = 0;
    bool cut_ = false;
};

}  // namespace glyph
