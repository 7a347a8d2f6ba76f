#include "export/savetarget.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "base/errors.h"

namespace glyph {

namespace {

[[noreturn]] void refuse(const std::string& path, int code) { throw GlyphError(cannotCreateFileText(path, code)); }
[[noreturn]] void refuse(const std::string& path, const char* reason) {
    throw GlyphError(cannotCreateFileText(path, std::string(reason)));
}

// realpath(3) into a string; errno on failure.
std::optional<std::string> resolvedPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

struct FolderAndName {
    std::string folder, name;
};

FolderAndName split(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

void checkKind(const std::string& path, const struct stat& info, std::optional<FileIdentity> neverWritten) {
    if (S_ISDIR(info.st_mode)) refuse(path, EISDIR);
    // Devices, FIFOs and sockets are never opened: writing to one could
    // block, and replacing one would destroy it.
    if (!S_ISREG(info.st_mode)) refuse(path, kNotARegularFile);
    if (neverWritten && FileIdentity::of(info) == *neverWritten) refuse(path, kIsTheInputFile);
}

}  // namespace

void checkReplaceable(const SaveTarget& target, const struct stat& info, std::optional<FileIdentity> neverWritten) {
    checkKind(target.shownPath, info, neverWritten);
    // By the mode bits as well as by access: root passes access for any file,
    // but a file nobody may write is not replaced.
    if ((info.st_mode & 0222) == 0) refuse(target.shownPath, EACCES);
    if (::faccessat(target.folder.get(), target.name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        refuse(target.shownPath, errno);
}

SaveTarget resolveSaveTarget(const std::string& path, std::optional<FileIdentity> neverWritten) {
    SaveTarget target;
    target.shownPath = path;

    // The kernel follows the links here, with whatever protection it gives
    // links in shared folders.
    struct stat info;
    std::string resolved;
    if (::stat(path.c_str(), &info) == 0) {
        checkKind(path, info, neverWritten);
        std::optional<std::string> real = resolvedPath(path);
        if (!real) refuse(path, errno);
        resolved = *real;
    } else {
        const int code = errno;
        if (code != ENOENT) refuse(path, code);
        // A dangling link is not written through: that would create a file
        // under a name the user never gave.
        struct stat link;
        if (::lstat(path.c_str(), &link) == 0) refuse(path, ENOENT);
        const FolderAndName parts = split(path);
        if (parts.name.empty() || parts.name == "." || parts.name == "..") refuse(path, EISDIR);
        std::optional<std::string> folder = resolvedPath(parts.folder);
        if (!folder) refuse(path, errno);
        resolved = (*folder == "/" ? "" : *folder) + "/" + parts.name;
    }

    FolderAndName parts = split(resolved);
    target.name = std::move(parts.name);
    target.folder = UniqueFd(::open(parts.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!target.folder) refuse(path, errno);

    // What is at the name now decides, should it have changed meanwhile.
    if (::fstatat(target.folder.get(), target.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(info.st_mode)) refuse(path, ELOOP);
        checkReplaceable(target, info, neverWritten);
        target.existing = info;
    } else if (errno != ENOENT) {
        refuse(path, errno);
    }
    return target;
}

}  // namespace glyph
