#pragma once
// Reading the file the user names: which names count as files, and loading
// one whole into memory.

#include <cstddef>
#include <optional>
#include <string>

#include "base/fileidentity.h"
#include "io/bytebuffer.h"
#include "io/readopen.h"

namespace glyph {

// Files at or above this size are refused ("Range check error").
inline constexpr long long kMaxFileSize = 1LL << 31;

// Reads the whole file into `data`. The file is opened read-only without
// blocking and holds a shared lock while it is read: any number of readers
// read it at once, while a file another process holds locked exclusively
// fails with "Cannot open file ...". `identity`, when given, becomes the
// file's once it has been opened and found fit to read (a regular file
// under 2 GiB), which is before its bytes replace `data`. `data` changes
// as follows:
// a file that cannot be opened, one of 2 GiB or more ("Range check error")
// or one whose bytes no memory can hold ("Out of memory") leaves it as it
// was; an empty file empties it and fails with "Range check error"; a read
// that fails part way leaves it at the file's length with what was read
// ("Stream read error", with the system's message when there is one).
void loadFile(const std::string& path, ByteBuffer& data, std::optional<FileIdentity>* identity = nullptr);

// The reading half of loadFile, on a file already open: `size` bytes, the
// size the file had when it was checked, into `data`. The file may have
// changed since: when it ends early or a read fails, `data` still holds
// `size` bytes, what could not be read zero, and the call fails with
// "Stream read error" (plus the system's message when it gave one).
void readOpenFile(int fd, size_t size, ByteBuffer& data);

}  // namespace glyph
