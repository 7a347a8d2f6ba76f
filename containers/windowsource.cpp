#include "containers/windowsource.h"

#include <algorithm>
#include <cstring>

namespace glyph {

WindowSource::WindowSource(StreamChunks first, InputStream& rest, int64_t capacity, int64_t spread,
                           std::optional<int64_t> length, int64_t assumed)
    : chunks_(std::move(first)), rest_(rest), capacity_(capacity), spread_(spread), size_(length.value_or(assumed)),
      lengthKnown_(length.has_value()) {
    for (const std::vector<uint8_t>& chunk : chunks_) high_ += int64_t(chunk.size());
    if (length && high_ >= *length) end_ = *length;
}

std::optional<int64_t> WindowSource::end() const {
    std::lock_guard lock(mutex_);
    return end_;
}

std::exception_ptr WindowSource::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

void WindowSource::dropBefore(int64_t offset) const {
    while (!chunks_.empty() && low_ + int64_t(chunks_.front().size()) <= offset) {
        low_ += int64_t(chunks_.front().size());
        chunks_.pop_front();
    }
}

bool WindowSource::pullTo(int64_t until) const {
    while (high_ < until && !end_ && !failure_) {
        int64_t got = 0;
        try {
            got = readChunks(rest_, int64_t(kStreamChunk), chunks_);
        } catch (...) {
            failure_ = std::current_exception();
            return false;
        }
        high_ += got;
        if (got < int64_t(kStreamChunk) || high_ >= size_) end_ = std::min(high_, size_);
        dropBefore(high_ - capacity_);
    }
    return !failure_;
}

bool WindowSource::readAt(int64_t offset, std::span<uint8_t> out) const {
    const auto length = int64_t(out.size());
    if (offset < 0 || offset > size_ || length > size_ - offset) return false;
    std::lock_guard lock(mutex_);
    // A read as long as a piece, or one to the end of a stream of known
    // length, is the search's furthest.
    if (length >= kWindowPieceRead || (lengthKnown_ && length > 0 && offset + length == size_)) front_ = std::max(front_, offset);
    const int64_t keepFrom = std::max<int64_t>(0, front_ - spread_);
    if (offset < low_) return false;
    const int64_t until = std::min(offset + length, end_.value_or(size_));
    if (until > high_) {
        // Pulling that far would drop bytes a piece still to be read needs.
        if (until - capacity_ > keepFrom) return false;
        if (!pullTo(until)) return false;
    }
    // The bytes the stream had, then zeros past its end.
    int64_t at = offset;
    size_t chunk = 0;
    int64_t chunkStart = low_;
    while (chunk < chunks_.size() && chunkStart + int64_t(chunks_[chunk].size()) <= at) chunkStart += int64_t(chunks_[chunk++].size());
    size_t done = 0;
    for (; done < out.size() && chunk < chunks_.size(); ++chunk) {
        const auto& bytes = chunks_[chunk];
        const size_t within = size_t(at - chunkStart);
        const size_t count = std::min(out.size() - done, bytes.size() - within);
        std::memcpy(out.data() + done, bytes.data() + within, count);
        done += count, at += int64_t(count);
        chunkStart += int64_t(bytes.size());
    }
    if (done < out.size()) {
        if (!end_ || at < *end_) return false;
        std::memset(out.data() + done, 0, out.size() - done);
    }
    return true;
}

int64_t WindowSource::dataFrom(int64_t offset) const {
    std::lock_guard lock(mutex_);
    return end_ && offset >= *end_ ? size_ : offset;
}

}  // namespace glyph
