#pragma once
// What every stream decoder shares: the compressed bytes read ahead in a
// buffer the library decodes from, and how a decoder says its stream
// cannot be decoded on.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/errors.h"
#include "containers/inputstream.h"

namespace glyph {

// A stream that cannot be decoded on: its compressed bytes end before it
// does (cutShort), or they are not what the format allows (`what()` is the
// library's reason). What the decoder gave before is the stream's content.
class StreamDecodeError : public GlyphError {
public:
    StreamDecodeError(const std::string& reason, bool cutShort) : GlyphError(reason), cutShort_(cutShort) {}
    bool cutShort() const { return cutShort_; }

private:
    bool cutShort_;
};

inline StreamDecodeError streamCutShort() { return StreamDecodeError(kCompressedDataCutShort, true); }
inline StreamDecodeError streamDamaged(const std::string& reason) { return StreamDecodeError(reason, false); }

// A decoder's failure met after some content came out in the same read:
// that content goes out first, and the failure with the next read.
class KeptFailure {
public:
    // Throws the failure kept by the last read, if there is one.
    void throwKept() {
        if (kept_) throw *kept_;
    }
    // `made` bytes came out before `failure`: returns them, or throws when none did.
    size_t after(size_t made, const StreamDecodeError& failure) {
        if (made == 0) throw failure;
        kept_ = failure;
        return made;
    }

private:
    std::optional<StreamDecodeError> kept_;
};

// The compressed bytes, read from their stream as the decoder takes them.
class CompressedInput {
public:
    explicit CompressedInput(InputStream& stream)
        : stream_(stream), buffer_(std::make_unique_for_overwrite<uint8_t[]>(kBufferBytes)) {}

    // The bytes read and not yet taken; read on when none are left. Empty
    // only where the compressed bytes end.
    std::span<const uint8_t> available() {
        if (at_ == end_ && !ended_) {
            at_ = 0;
            end_ = stream_.read(std::span(buffer_.get(), kBufferBytes));
            ended_ = end_ == 0;
        }
        return std::span<const uint8_t>(buffer_.get() + at_, end_ - at_);
    }
    // The decoder has taken `count` of the available bytes.
    void take(size_t count) { at_ += count; }
    bool ended() const { return ended_ && at_ == end_; }

private:
    static constexpr size_t kBufferBytes = size_t{64} << 10;
    InputStream& stream_;
    std::unique_ptr<uint8_t[]> buffer_;
    size_t at_ = 0, end_ = 0;
    bool ended_ = false;
};

// Bytes in memory as a stream: a trial decoding's, a test's.
class MemoryStream : public InputStream {
public:
    explicit MemoryStream(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t read(std::span<uint8_t> into) override {
        const size_t count = std::min(into.size(), bytes_.size());
        std::copy_n(bytes_.begin(), count, into.begin());
        bytes_ = bytes_.subspan(count);
        return count;
    }
    std::optional<int64_t> length() const override { return int64_t(bytes_.size()); }

private:
    std::span<const uint8_t> bytes_;
};

// Little-endian fields of a header.
inline uint32_t le32(const uint8_t* at) { return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24; }
inline uint64_t le64(const uint8_t* at) { return uint64_t(le32(at)) | uint64_t(le32(at + 4)) << 32; }

}  // namespace glyph
