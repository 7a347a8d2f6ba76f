#include "finder/filesource.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/errors.h"

namespace glyph {

FileSource::FileSource(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) throw GlyphError(cannotOpenFileText(path, errno));
    auto fail = [&](int code) {
        ::close(fd_);
        fd_ = -1;
        throw GlyphError(cannotOpenFileText(path, code));
    };
    if (::flock(fd_, LOCK_SH | LOCK_NB) != 0) fail(errno);
    struct stat info;
    if (::fstat(fd_, &info) != 0) fail(errno);
    // The name may have been swapped for something else since it was checked.
    if (!S_ISREG(info.st_mode)) fail(EINVAL);
    if (info.st_size == 0) {
        ::close(fd_);
        fd_ = -1;
        throw GlyphError(kRangeCheckError);
    }
    size_ = info.st_size;
}

FileSource::~FileSource() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileSource::readAt(int64_t offset, std::span<uint8_t> out) const {
    const auto length = static_cast<int64_t>(out.size());
    if (offset < 0 || offset > size_ || length > size_ - offset) return false;
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, offset + static_cast<int64_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

}  // namespace glyph
