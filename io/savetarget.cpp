#include "io/savetarget.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "base/errors.h"

namespace glyph {

namespace {

// As the kernel counts links in one path.
constexpr int kMaxLinks = 40;

[[noreturn]] void refuse(const std::string& path, int code) { throw GlyphError(cannotCreateFileText(path, code)); }
[[noreturn]] void refuse(const std::string& path, const char* reason) {
    throw GlyphError(cannotCreateFileText(path, std::string(reason)));
}

struct FolderAndName {
    std::string folder, name;  // folder "" is the folder the path starts from
};

FolderAndName split(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Not a folder's own name, nor empty as after a trailing slash.
bool isFileName(const std::string& name) { return !name.empty() && name != "." && name != ".."; }

// The folder `folder` names, relative to the folder open as `from`. Only
// the short names the user and the links give are handed to the kernel,
// never a path built from the current folder, which may be longer than any
// path the kernel takes.
UniqueFd openFolder(int from, const std::string& folder) {
    return UniqueFd(::openat(from, folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// The link `name` in the folder open as `folder`, read whole.
std::optional<std::string> readLink(int folder, const std::string& name, size_t size) {
    std::string content(size + 1, '\0');
    for (;;) {
        const ssize_t got = ::readlinkat(folder, name.c_str(), content.data(), content.size());
        if (got < 0) return std::nullopt;
        if (size_t(got) < content.size()) {
            content.resize(size_t(got));
            return content;
        }
        content.resize(content.size() * 2);
    }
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

    // The kernel follows the whole path first, with whatever protection it
    // gives links in shared folders, and says what the name leads to now.
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) {
        checkKind(path, info, neverWritten);
    } else if (errno != ENOENT) {
        refuse(path, errno);
    }

    // Then the links are followed one by one, each from the folder that holds
    // it, to the folder of the file and its name there. What is found on the
    // way decides, not what the first look saw: another save may have put the
    // file in place meanwhile.
    FolderAndName parts = split(path);
    if (!isFileName(parts.name)) refuse(path, EISDIR);
    target.folder = openFolder(AT_FDCWD, parts.folder);
    if (!target.folder) refuse(path, errno);
    target.name = std::move(parts.name);
    for (int links = 0;; ++links) {
        if (::fstatat(target.folder.get(), target.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) refuse(path, errno);
            // A dangling link is not written through: that would create a
            // file under a name the user never gave.
            if (links > 0) refuse(path, ENOENT);
            return target;  // a new file
        }
        if (!S_ISLNK(info.st_mode)) break;
        if (links == kMaxLinks) refuse(path, ELOOP);
        // The kernel's protection of this link, as it would follow it.
        struct stat followed;
        if (::fstatat(target.folder.get(), target.name.c_str(), &followed, 0) != 0 && errno != ENOENT)
            refuse(path, errno);
        std::optional<std::string> content = readLink(target.folder.get(), target.name, size_t(info.st_size));
        if (!content) refuse(path, errno);
        parts = split(*content);
        if (!isFileName(parts.name)) refuse(path, EISDIR);
        if (!parts.folder.empty()) {
            UniqueFd next = openFolder(target.folder.get(), parts.folder);
            if (!next) refuse(path, errno);
            target.folder = std::move(next);
        }
        target.name = std::move(parts.name);
    }

    checkReplaceable(target, info, neverWritten);
    target.existing = info;
    return target;
}

}  // namespace glyph
