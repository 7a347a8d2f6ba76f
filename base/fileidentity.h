#pragma once
// Which file a name leads to: its device and inode, the same through any
// path, symbolic link or hard link.

#include <sys/stat.h>

namespace glyph {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    static FileIdentity of(const struct stat& info) { return {info.st_dev, info.st_ino}; }
    bool operator==(const FileIdentity&) const = default;
};

}  // namespace glyph
