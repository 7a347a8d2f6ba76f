/*
 * Opens first and judges afterwards: the lock and fstat act on the descriptor, so the kind and
 * size reported belong to the file that will be read, whatever its name leads to later.
 */
#include "io/readopen.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "base/errors.h"

namespace glyph {

bool fileExists(const std::string& path) {
    if (path.empty() || path.find_first_of("*?") != std::string::npos) return false;
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

OpenedForReading openForReading(const std::string& path) {
    OpenedForReading opened{UniqueFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)), {}};
    if (!opened.file) throw GlyphError(cannotOpenFileText(path, errno));
    // LOCK_NB makes a conflicting exclusive lock fail at once instead of waiting for its holder.
    if (::flock(opened.file.get(), LOCK_SH | LOCK_NB) != 0) throw GlyphError(cannotOpenFileText(path, errno));
    if (::fstat(opened.file.get(), &opened.info) != 0) throw GlyphError(cannotOpenFileText(path, errno));
    // The name may have been swapped for something else since it was checked.
    if (!S_ISREG(opened.info.st_mode)) throw GlyphError(cannotOpenFileText(path, EINVAL));
    return opened;
}

}  // namespace glyph
