#pragma once
// A file opened for `find`: by the same rules the viewer loads a file by,
// read a piece at a time however large it is.

#include <string>

#include "base/fileidentity.h"
#include "base/uniquefd.h"
#include "io/bytesource.h"

namespace glyph {

class FileSource : public ByteSource {
public:
    // Opens `path` read-only, without blocking or becoming the controlling
    // terminal, shares its lock with other readers and refuses anything but
    // a regular file: "Cannot open file ..." with the system's reason. An
    // empty file fails with "Range check error", as for the viewer.
    explicit FileSource(const std::string& path);

    int64_t size() const override { return size_; }
    // The file opened, which no save of the same command may replace.
    const FileIdentity& identity() const { return identity_; }
    // False past the end and when the system cannot read: a file that
    // shrinks after it was opened ends early.
    bool readAt(int64_t offset, std::span<uint8_t> out) const override;
    int64_t dataFrom(int64_t offset) const override;

private:
    UniqueFd file_;
    int64_t size_ = 0;
    FileIdentity identity_;
};

}  // namespace glyph
