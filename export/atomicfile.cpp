#include "export/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

#include "base/errors.h"

namespace glyph {

namespace {

constexpr size_t kWriteBufferSize = 64 * 1024;

// The temporary name is ".<name>.XXXXXX"; cutting <name> keeps it within
// NAME_MAX when the target's own name is close to the limit.
constexpr size_t kMaxTempStem = 200;

[[noreturn]] void throwWriteError(int code) {
    throw GlyphError(std::string(kStreamWriteError) + ": " + systemMessage(code));
}

[[noreturn]] void throwCannotCreate(const std::string& path, int code) {
    throw GlyphError(cannotCreateFileText(path, code));
}

// The temporary file beside the target. Closed and removed on destruction
// unless it has been renamed into place.
class TempFile {
public:
    explicit TempFile(const std::string& target) {
        size_t slash = target.rfind('/');
        std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
        std::string stem = slash == std::string::npos ? target : target.substr(slash + 1);
        if (stem.size() > kMaxTempStem) stem.resize(kMaxTempStem);
        std::string pattern = folder + "." + stem + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        fd_ = mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0) throwCannotCreate(target, errno);
        name_ = name.data();
    }

    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!renamed_) ::unlink(name_.c_str());
    }

    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void write(const uint8_t* data, size_t size) {
        while (size > 0) {
            ssize_t written = ::write(fd_, data, size);
            if (written < 0) {
                if (errno == EINTR) continue;
                throwWriteError(errno);
            }
            // A regular file that takes nothing has no room left.
            if (written == 0) throwWriteError(ENOSPC);
            data += written;
            size -= static_cast<size_t>(written);
        }
    }

    // Gives the file the mode a newly created file would get, then makes sure
    // its bytes are on disk before it replaces anything.
    void complete(const std::string& target) {
        mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd_, 0666 & ~mask) != 0) throwCannotCreate(target, errno);
        if (::fsync(fd_) != 0) throwWriteError(errno);
        int fd = fd_;
        fd_ = -1;  // closed even when close reports an error
        if (::close(fd) != 0) throwWriteError(errno);
    }

    void renameTo(const std::string& target) {
        if (::rename(name_.c_str(), target.c_str()) != 0) throwCannotCreate(target, errno);
        renamed_ = true;
    }

private:
    int fd_ = -1;
    std::string name_;
    bool renamed_ = false;
};

// Collects small writes into whole buffers. After a failed write it stays
// failed, so a producer that swallows the error still cannot save.
class BufferedWriter {
public:
    explicit BufferedWriter(TempFile& file) : file_(file) {
        try {
            buffer_.resize(kWriteBufferSize);
        } catch (const std::bad_alloc&) {
            throw GlyphError(kOutOfMemory);
        }
    }

    void put(const uint8_t* data, size_t size) {
        checkHealthy();
        while (size > 0) {
            if (used_ == 0 && size >= buffer_.size()) {
                writeThrough(data, size);
                return;
            }
            size_t taken = std::min(size, buffer_.size() - used_);
            std::memcpy(buffer_.data() + used_, data, taken);
            used_ += taken;
            data += taken;
            size -= taken;
            if (used_ == buffer_.size()) flush();
        }
    }

    void flush() {
        checkHealthy();
        size_t pending = used_;
        used_ = 0;
        writeThrough(buffer_.data(), pending);
    }

private:
    void writeThrough(const uint8_t* data, size_t size) {
        try {
            file_.write(data, size);
        } catch (...) {
            failed_ = std::current_exception();
            throw;
        }
    }

    void checkHealthy() const {
        if (failed_) std::rethrow_exception(failed_);
    }

    TempFile& file_;
    std::vector<uint8_t> buffer_;
    size_t used_ = 0;
    std::exception_ptr failed_;
};

}  // namespace

void saveFileAtomically(const std::string& path, const std::function<void(const ByteSink&)>& produce) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) throwCannotCreate(path, EISDIR);
        // Checked by the mode bits, as root would otherwise replace the file.
        if (S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0) throwCannotCreate(path, EACCES);
    }

    TempFile temp(path);
    BufferedWriter writer(temp);
    produce([&writer](const uint8_t* data, size_t size) { writer.put(data, size); });
    writer.flush();
    temp.complete(path);
    temp.renameTo(path);
}

}  // namespace glyph
