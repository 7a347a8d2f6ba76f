/*
 * Serves byte ranges of one open file without loading it whole: the constructor takes size and
 * identity from a single fstat, and readAt and dataFrom measure against that size from then on.
 */
#include "io/filesource.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "base/errors.h"
#include "io/readopen.h"

namespace glyph {

FileSource::FileSource(const std::string& path) {
    OpenedForReading opened = openForReading(path);
    if (opened.info.st_size == 0) throw GlyphError(kRangeCheckError);
    size_ = opened.info.st_size;
    identity_ = FileIdentity::of(opened.info);
    file_ = std::move(opened.file);
}

bool FileSource::readAt(int64_t offset, std::span<uint8_t> out) const {
    const auto length = static_cast<int64_t>(out.size());
    // Subtracting avoids the overflow offset + length could hit: with size_ 100, offset 90 and
    // length 20, 20 > 10 is refused.
    if (offset < 0 || offset > size_ || length > size_ - offset) return false;
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = ::pread(file_.get(), out.data() + done, out.size() - done, offset + static_cast<int64_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

}  // namespace glyph

namespace glyph {

int64_t FileSource::dataFrom(int64_t offset) const {
    const off_t data = ::lseek(file_.get(), offset, SEEK_DATA);
    // A file that has grown may have data beyond size_, hence the cap.
    if (data >= 0) return std::min<int64_t>(data, size_);
    // No data after `offset` (ENXIO), or no way to tell: read on.
    return errno == ENXIO ? size_ : offset;
}

}  // namespace glyph
