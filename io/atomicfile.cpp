#include "io/atomicfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <vector>

#include "base/errors.h"
#include "base/uniquefd.h"
#include "io/savesignals.h"
#include "io/savetarget.h"
#include "io/tempname.h"

namespace glyph {

namespace {

constexpr size_t kWriteBufferSize = 64 * 1024;

[[noreturn]] void throwWriteError(int code) {
    throw GlyphError(withSystemReason(kStreamWriteError, code));
}

[[noreturn]] void throwCannotCreate(const std::string& path, int code) {
    throw GlyphError(cannotCreateFileText(path, code));
}

void writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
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

void syncAndClose(UniqueFd& file) {
    if (::fsync(file.get()) != 0) throwWriteError(errno);
    if (::close(file.release()) != 0) throwWriteError(errno);  // closed even when close reports an error
}

std::string procPathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The file system has no unnamed files (or the kernel does not know them).
bool unnamedUnsupported(int code) { return code == EOPNOTSUPP || code == EISDIR || code == EINVAL; }

// The temporary file beside the target. It has no name while it is written
// where the file system allows: a process that ends then leaves nothing. It
// is removed on destruction unless it has been renamed into place.
class TempFile {
public:
    TempFile(const SaveTarget& target, SaveSignalGuard& guard) : target_(target), guard_(guard) {}

    ~TempFile() {
        file_.reset();
        if (!name_.empty() && !renamed_) ::unlinkat(target_.folder.get(), name_.c_str(), 0);
        guard_.setTemporaryFile(-1, nullptr);
    }

    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // 0, or the errno of the failure. `mode` as open(2) takes it.
    int open(mode_t mode) {
        const int folder = target_.folder.get();
        UniqueFd unnamed(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (unnamed) {
            // It gets its name through /proc; without /proc it cannot.
            if (::faccessat(AT_FDCWD, procPathOf(unnamed.get()).c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
                file_ = std::move(unnamed);
                return 0;
            }
        } else if (!unnamedUnsupported(errno)) {
            return errno;
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = temporaryNameFor(target_.name);
            // Known to the signal handler before the file exists, so that no
            // moment is left when it exists unknown. The name holds this
            // process's id: whatever else has it was left by a dead process.
            guard_.setTemporaryFile(folder, name.c_str());
            UniqueFd named(::openat(folder, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, mode));
            if (!named) {
                const int code = errno;
                guard_.setTemporaryFile(-1, nullptr);
                if (code == EEXIST) continue;
                return code;
            }
            name_ = std::move(name);
            file_ = std::move(named);
            return 0;
        }
        return EEXIST;
    }

    int fd() const { return file_.get(); }

    // Gives the file the owner, group and permission bits of the file it
    // replaces: the owner where the process may set it, the group where the
    // user belongs to it. Set-user-ID and set-group-ID bits go with an owner
    // or group that could not be kept.
    void takeOverFrom(const struct stat& old) {
        mode_t mode = old.st_mode & 07777;
        if (::fchown(file_.get(), old.st_uid, old.st_gid) != 0) {
            mode &= ~S_ISUID;
            if (::fchown(file_.get(), static_cast<uid_t>(-1), old.st_gid) != 0) mode &= ~S_ISGID;
        }
        if (::fchmod(file_.get(), mode) != 0) throwCannotCreate(target_.shownPath, errno);
    }

    void sync() {
        if (::fsync(file_.get()) != 0) throwWriteError(errno);
    }

    // Puts the complete file at the target's name, where nothing may be:
    // false when something is. Signals are held.
    bool placeNew() {
        const int folder = target_.folder.get();
        if (name_.empty()) {
            if (::linkat(AT_FDCWD, procPathOf(file_.get()).c_str(), folder, target_.name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                renamed_ = true;
                return true;
            }
            if (errno == EEXIST) return false;
            throwCannotCreate(target_.shownPath, errno);
        }
        if (::renameat2(folder, name_.c_str(), folder, target_.name.c_str(), RENAME_NOREPLACE) == 0) {
            renamed_ = true;
            guard_.setTemporaryFile(-1, nullptr);
            return true;
        }
        if (errno == EEXIST) return false;
        throwCannotCreate(target_.shownPath, errno);
    }

    // Puts the complete file in place of the target; signals are held.
    void replaceTarget() {
        const int folder = target_.folder.get();
        while (name_.empty()) {
            std::string name = temporaryNameFor(target_.name);
            if (::linkat(AT_FDCWD, procPathOf(file_.get()).c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                name_ = std::move(name);
            else if (errno != EEXIST)
                throwCannotCreate(target_.shownPath, errno);
        }
        if (::close(file_.release()) != 0) throwWriteError(errno);
        if (::renameat(folder, name_.c_str(), folder, target_.name.c_str()) != 0)
            throwCannotCreate(target_.shownPath, errno);
        renamed_ = true;
        guard_.setTemporaryFile(-1, nullptr);
    }

private:
    const SaveTarget& target_;
    SaveSignalGuard& guard_;
    UniqueFd file_;
    std::string name_;  // empty while the file has no name
    bool renamed_ = false;
};

// Collects small writes into whole buffers. After a failed write it stays
// failed, so a producer that swallows the error still cannot save.
class BufferedWriter {
public:
    explicit BufferedWriter(int fd) : fd_(fd) {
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
            writeAll(fd_, data, size);
        } catch (...) {
            failed_ = std::current_exception();
            throw;
        }
    }

    void checkHealthy() const {
        if (failed_) std::rethrow_exception(failed_);
    }

    int fd_;
    std::vector<uint8_t> buffer_;
    size_t used_ = 0;
    std::exception_ptr failed_;
};

void produceInto(int fd, const std::function<void(const ByteSink&)>& produce) {
    BufferedWriter writer(fd);
    produce([&writer](const uint8_t* data, size_t size) { writer.put(data, size); });
    writer.flush();
}

// Where the new bytes of a file rewritten in place wait until they are
// complete: an unnamed file in the target's folder, in the temporary folder,
// or in memory.
UniqueFd openStaging(const SaveTarget& target) {
    UniqueFd staging(::openat(target.folder.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    const char* tmpdir = std::getenv("TMPDIR");
    for (const char* folder : {tmpdir, "/tmp"}) {
        if (staging) return staging;
        if (folder && *folder) staging = UniqueFd(::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    }
    if (!staging) staging = UniqueFd(::memfd_create("glyphoscope-save", MFD_CLOEXEC));
    if (!staging) throwCannotCreate(target.shownPath, errno);
    return staging;
}

// Copies the staged bytes over the target's own bytes, then cuts the target
// to their length. The room is taken before the first byte is written, so a
// full disk fails with the file as it was (a file-size limit has already
// failed the staging). Only a write failing after that, an I/O error, can
// leave the file part new, part old.
void rewriteInPlace(const SaveTarget& target, int staging, std::optional<FileIdentity> neverWritten) {
    const off_t size = ::lseek(staging, 0, SEEK_END);
    if (size < 0) throwWriteError(errno);

    // Opened without following a link and without blocking: whatever is at
    // the name now is checked again before a byte is written.
    UniqueFd file(::openat(target.folder.get(), target.name.c_str(),
                           O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) throwCannotCreate(target.shownPath, errno);
    struct stat info;
    if (::fstat(file.get(), &info) != 0) throwCannotCreate(target.shownPath, errno);
    checkReplaceable(target, info, neverWritten);

    if (size > info.st_size && ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS)
        throwWriteError(errno);

    std::vector<uint8_t> buffer(kWriteBufferSize);
    for (off_t done = 0; done < size;) {
        const ssize_t got = ::pread(staging, buffer.data(), buffer.size(), done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throwWriteError(got < 0 ? errno : EIO);
        writeAll(file.get(), buffer.data(), static_cast<size_t>(got));
        done += got;
    }
    if (::ftruncate(file.get(), size) != 0) throwWriteError(errno);
    syncAndClose(file);
}

void saveThroughTemporaryFile(TempFile& temp, const SaveTarget& target,
                              const std::function<void(const ByteSink&)>& produce, SaveSignalGuard& guard) {
    produceInto(temp.fd(), produce);
    if (target.existing) temp.takeOverFrom(*target.existing);
    temp.sync();
    guard.holdSignals();
    temp.replaceTarget();
    guard.releaseSignals();
}

void saveInPlace(const SaveTarget& target, const std::function<void(const ByteSink&)>& produce,
                 std::optional<FileIdentity> neverWritten, SaveSignalGuard& guard) {
    UniqueFd staging = openStaging(target);
    produceInto(staging.get(), produce);
    guard.holdSignals();
    rewriteInPlace(target, staging.get(), neverWritten);
    guard.releaseSignals();
}

}  // namespace

bool saveNewFileAtomically(const std::string& path, const std::function<void(const ByteSink&)>& produce) {
    static std::mutex saving;
    const std::lock_guard<std::mutex> oneAtATime(saving);
    SaveSignalGuard guard;
    const SaveTarget target = resolveSaveTarget(path, std::nullopt);
    struct stat info;
    if (target.existing || ::fstatat(target.folder.get(), target.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return false;
    TempFile temp(target, guard);
    if (const int code = temp.open(0666)) throwCannotCreate(path, code);
    produceInto(temp.fd(), produce);
    temp.sync();
    guard.holdSignals();
    const bool placed = temp.placeNew();
    guard.releaseSignals();
    return placed;
}

void saveFileAtomically(const std::string& path, const std::function<void(const ByteSink&)>& produce,
                        std::optional<FileIdentity> neverWritten) {
    static std::mutex saving;
    const std::lock_guard<std::mutex> oneAtATime(saving);
    // Made first, gone last: a held signal is raised after everything below
    // has cleaned up.
    SaveSignalGuard guard;

    const SaveTarget target = resolveSaveTarget(path, neverWritten);
    removeStaleTemporaries(target.folder.get(), target.name);

    // Replacing a file with other links would cut it off from them.
    if (!target.existing || target.existing->st_nlink == 1) {
        TempFile temp(target, guard);
        // A new file gets the mode any new file gets (umask, default ACL); a
        // replacement stays private until it has the old file's.
        const int code = temp.open(target.existing ? 0600 : 0666);
        if (code == 0) {
            saveThroughTemporaryFile(temp, target, produce, guard);
            return;
        }
        // A folder that takes no new file may still hold a file that can be
        // rewritten.
        if (!target.existing || (code != EACCES && code != EPERM)) throwCannotCreate(path, code);
    }
    saveInPlace(target, produce, neverWritten, guard);
}

}  // namespace glyph
