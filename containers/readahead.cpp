#include "containers/readahead.h"

#include <algorithm>
#include <cstring>

namespace glyph {

ReadAheadStream::ReadAheadStream(InputStream& source, size_t chunks)
    : source_(source), length_(source.length()), most_(std::max<size_t>(1, chunks)), reader_([this] { run(); }) {}

ReadAheadStream::~ReadAheadStream() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    reader_.join();
}

void ReadAheadStream::run() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || ready_.size() < most_; });
            if (stopping_) return;
        }
        // Read by hand, not by readFully: the bytes before a failure are the stream's.
        std::vector<uint8_t> chunk(kStreamChunk);
        size_t got = 0;
        std::exception_ptr failure;
        try {
            for (size_t more = 1; got < chunk.size() && more > 0; got += more) more = source_.read(std::span(chunk).subspan(got));
        } catch (...) {
            failure = std::current_exception();
        }
        chunk.resize(got);
        {
            std::lock_guard lock(mutex_);
            if (got > 0) ready_.push_back(std::move(chunk));
            failure_ = failure;
            ended_ = failure || got < kStreamChunk;
        }
        changed_.notify_all();
        if (failure || got < kStreamChunk) return;
    }
}

size_t ReadAheadStream::read(std::span<uint8_t> into) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !ready_.empty() || ended_; });
    if (ready_.empty()) {
        if (failure_) std::rethrow_exception(failure_);
        return 0;
    }
    const std::vector<uint8_t>& front = ready_.front();
    const size_t count = std::min(into.size(), front.size() - taken_);
    std::memcpy(into.data(), front.data() + taken_, count);
    taken_ += count;
    if (taken_ == front.size()) {
        ready_.pop_front();
        taken_ = 0;
        lock.unlock();
        changed_.notify_all();
    }
    return count;
}

}  // namespace glyph
