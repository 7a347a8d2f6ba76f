#pragma once
// Archives and compressed files through libarchive: the members of zip, 7z,
// tar, cpio, ar, LHA, RAR, cab, xar and ISO 9660 archives, and the content
// of gzip, bzip2, xz and zstd files. Only those the first bytes name are
// opened (containers/contentkind.h), with only the decoders they need: no
// outside program is ever run.

#include <memory>
#include <optional>
#include <string>

#include "containers/contentkind.h"
#include "containers/inputstream.h"
#include "io/bytesource.h"

struct archive;

namespace glyph {

// An archive's members one after the other (its bytes not compressed:
// a compressed archive is first a compressed file), or a compressed file's
// content as one member, undone once: content compressed again is the
// next container down.
struct ArchiveUse {
    std::optional<Compression> decompress;
    static ArchiveUse members() { return {}; }
    static ArchiveUse content(Compression compression) { return {compression}; }
};

struct ArchiveMember {
    std::string path;  // as the archive names it
    std::optional<int64_t> size;
    bool regular;    // a file, not a folder, link or device
    bool encrypted;  // its bytes cannot be had without a password
};

class ArchiveReader {
public:
    // Over a source read at any place: zip's central directory and 7z's
    // header, at the end, are read first.
    ArchiveReader(const ByteSource& source, ArchiveUse use);
    // Over a stream read once, forward.
    ArchiveReader(InputStream& stream, ArchiveUse use);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // The next member; none after the last. Throws GlyphError with
    // libarchive's reason when the archive is damaged.
    std::optional<ArchiveMember> next();
    // The current member's bytes, until next() is called.
    InputStream& data();

private:
    class Data;
    void open(ArchiveUse use);
    [[noreturn]] void fail() const;

    struct Callbacks;
    std::unique_ptr<Callbacks> callbacks_;
    archive* archive_ = nullptr;
    std::unique_ptr<Data> data_;
    bool content_ = false;  // a compressed file's content, not an archive's members
};

}  // namespace glyph
