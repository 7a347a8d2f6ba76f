#include "io/fileloader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/errors.h"
#include "io/readopen.h"

namespace glyph {

namespace {

struct ReadResult {
    size_t done;
    int error;  // 0, the errno of a failed read, or -1 when the file ended early
};

ReadResult readFully(int fd, ByteBuffer& buffer) {
    static constexpr size_t kChunk = size_t{1} << 30;  // below the kernel's per-call cap
    size_t done = 0;
    while (done < buffer.size()) {
        size_t want = std::min(kChunk, buffer.size() - done);
        ssize_t got = ::read(fd, buffer.data() + done, want);
        if (got < 0) {
            if (errno == EINTR) continue;
            return {done, errno};
        }
        if (got == 0) return {done, -1};
        done += static_cast<size_t>(got);
    }
    return {done, 0};
}

}  // namespace

void loadFile(const std::string& path, ByteBuffer& data, std::optional<FileIdentity>* identity) {
    const OpenedForReading opened = openForReading(path);
    const struct stat& info = opened.info;
    if (info.st_size >= kMaxFileSize) throw GlyphError(kRangeCheckError);
    if (identity) *identity = FileIdentity::of(info);
    if (info.st_size == 0) {
        data = ByteBuffer();
        throw GlyphError(kRangeCheckError);
    }

    readOpenFile(opened.file.get(), static_cast<size_t>(info.st_size), data);
}

void readOpenFile(int fd, size_t size, ByteBuffer& data) {
    ByteBuffer bytes = ByteBuffer::allocate(size);
    // The old bytes go now, before reading brings the new ones into memory:
    // from here on `data` is replaced whatever happens.
    data = ByteBuffer();
    ReadResult read = readFully(fd, bytes);
    // What could not be read is zero rather than whatever the memory held.
    if (read.error != 0) std::memset(bytes.data() + read.done, 0, bytes.size() - read.done);
    data = std::move(bytes);
    if (read.error > 0) throw GlyphError(withSystemReason(kStreamReadError, read.error));
    if (read.error < 0) throw GlyphError(kStreamReadError);
}

}  // namespace glyph
