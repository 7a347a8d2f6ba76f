#pragma once
// How every reader of the program opens a file: read-only, without
// blocking on a FIFO or becoming a controlling terminal, sharing its lock
// with other readers (a writer holding the file exclusively shuts them
// out), and only when it is a regular file.

#include <sys/stat.h>

#include <string>

#include "base/uniquefd.h"

namespace glyph {

// True for a regular file, after following symbolic links. Empty names,
// names with the wildcards * or ?, directories, dangling links, FIFOs,
// sockets and devices do not exist for the program.
bool fileExists(const std::string& path);

// The open file and what fstat says of it. Fails with
// "Cannot open file "PATH". REASON".
struct OpenedForReading {
    UniqueFd file;
    struct stat info;
};
OpenedForReading openForReading(const std::string& path);

}  // namespace glyph
