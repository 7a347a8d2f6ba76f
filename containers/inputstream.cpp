#include "containers/inputstream.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/errors.h"
#include "containers/windowsource.h"

namespace glyph {

size_t readFully(InputStream& stream, std::span<uint8_t> into) {
    size_t done = 0;
    while (done < into.size()) {
        const size_t got = stream.read(into.subspan(done));
        if (got == 0) break;
        done += got;
    }
    return done;
}

int64_t skipStream(InputStream& stream, int64_t most) {
    std::vector<uint8_t> scratch(64 * 1024);
    int64_t done = 0;
    while (done < most) {
        const size_t got = stream.read(std::span(scratch).first(size_t(std::min<int64_t>(most - done, int64_t(scratch.size())))));
        if (got == 0) break;
        done += int64_t(got);
    }
    return done;
}

size_t SourceStream::read(std::span<uint8_t> into) {
    const size_t count = size_t(std::min<int64_t>({int64_t(into.size()), kWindowPieceRead, source_.size() - at_}));
    if (count == 0) return 0;
    if (!source_.readAt(at_, into.first(count))) throw GlyphError(kStreamReadError);
    at_ += int64_t(count);
    return count;
}

size_t FdStream::read(std::span<uint8_t> into) {
    for (;;) {
        const ssize_t got = ::read(fd_, into.data(), into.size());
        if (got >= 0) return size_t(got);
        if (errno == EINTR) continue;
        if (errno == EAGAIN) {
            // A pipe left without blocking by whoever opened it: wait for its bytes.
            pollfd wait{fd_, POLLIN, 0};
            ::poll(&wait, 1, -1);
            continue;
        }
        throw GlyphError(withSystemReason(kStreamReadError, errno));
    }
}

int64_t readChunks(InputStream& stream, int64_t most, StreamChunks& chunks) {
    int64_t done = 0;
    while (done < most) {
        std::vector<uint8_t> chunk(size_t(std::min<int64_t>(int64_t(kStreamChunk), most - done)));
        const size_t got = readFully(stream, chunk);
        chunk.resize(got);
        if (got > 0) chunks.push_back(std::move(chunk));
        done += int64_t(got);
        if (got < kStreamChunk) break;
    }
    return done;
}

size_t ReplayStream::read(std::span<uint8_t> into) {
    if (chunk_ < first_.size()) {
        const std::vector<uint8_t>& bytes = first_[chunk_];
        const size_t taken = std::min(into.size(), bytes.size() - at_);
        std::memcpy(into.data(), bytes.data() + at_, taken);
        if ((at_ += taken) == bytes.size()) ++chunk_, at_ = 0;
        return taken;
    }
    return rest_.read(into);
}

size_t LimitedStream::read(std::span<uint8_t> into) {
    if (left() <= 0) {
        // One byte more tells a stream that ends here from one that goes on.
        uint8_t probe;
        if (!cut_ && stream_.read(std::span(&probe, 1)) > 0) cut_ = true;
        return 0;
    }
    const size_t got = stream_.read(into.first(size_t(std::min<int64_t>(left(), int64_t(into.size())))));
    total_ -= int64_t(got);
    done_ += int64_t(got);
    return got;
}

}  // namespace glyph
