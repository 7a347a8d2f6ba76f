#include "containers/archivereader.h"

#include <archive.h>
#include <archive_entry.h>

#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "base/errors.h"

namespace glyph {

// Where libarchive gets its bytes: a source (with seeking) or a stream.
struct ArchiveReader::Callbacks {
    const ByteSource* source = nullptr;
    InputStream* stream = nullptr;
    int64_t position = 0;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(64 * 1024);
    std::string failure;

    static la_ssize_t read(archive*, void* self, const void** bytes) {
        auto& c = *static_cast<Callbacks*>(self);
        *bytes = c.buffer.data();
        try {
            if (c.stream) return la_ssize_t(c.stream->read(c.buffer));
            const int64_t count = std::min<int64_t>(int64_t(c.buffer.size()), c.source->size() - c.position);
            if (count <= 0) return 0;
            if (const uint8_t* memory = c.source->inMemory()) {
                *bytes = memory + c.position;
            } else if (!c.source->readAt(c.position, std::span(c.buffer).first(size_t(count)))) {
                c.failure = kStreamReadError;
                return -1;
            }
            c.position += count;
            return la_ssize_t(count);
        } catch (const GlyphError& error) {
            c.failure = error.what();
            return -1;
        }
    }

    static la_int64_t seek(archive*, void* self, la_int64_t offset, int whence) {
        auto& c = *static_cast<Callbacks*>(self);
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? c.position : c.source->size();
        const int64_t to = base + offset;
        if (to < 0 || to > c.source->size()) return ARCHIVE_FATAL;
        return c.position = to;
    }

    static la_int64_t skip(archive*, void* self, la_int64_t request) {
        auto& c = *static_cast<Callbacks*>(self);
        const int64_t to = std::min<int64_t>(c.source->size(), c.position + request);
        const int64_t skipped = to - c.position;
        c.position = to;
        return skipped;
    }
};

// The current member's bytes.
class ArchiveReader::Data : public InputStream {
public:
    explicit Data(ArchiveReader& reader) : reader_(reader) {}
    size_t read(std::span<uint8_t> into) override {
        const la_ssize_t got = archive_read_data(reader_.archive_, into.data(), into.size());
        if (got < 0) reader_.fail();
        return size_t(got);
    }
    std::optional<int64_t> length() const override { return length_; }
    std::optional<int64_t> length_;

private:
    ArchiveReader& reader_;
};

ArchiveReader::ArchiveReader(const ByteSource& source, ArchiveUse use) : callbacks_(std::make_unique<Callbacks>()) {
    callbacks_->source = &source;
    open(use);
}

ArchiveReader::ArchiveReader(InputStream& stream, ArchiveUse use) : callbacks_(std::make_unique<Callbacks>()) {
    callbacks_->stream = &stream;
    open(use);
}

ArchiveReader::~ArchiveReader() {
    if (archive_) archive_read_free(archive_);
}

void ArchiveReader::open(ArchiveUse use) {
    archive_ = archive_read_new();
    if (!archive_) throw GlyphError(kOutOfMemory);
    data_ = std::make_unique<Data>(*this);
    // Decoders built into libarchive and its libraries only: no filter that
    // would run an outside program. A compressed file's one filter is named,
    // not looked for, so that libarchive does not undo more layers itself.
    if (use.decompress) {
        static constexpr int kFilters[] = {ARCHIVE_FILTER_GZIP, ARCHIVE_FILTER_BZIP2, ARCHIVE_FILTER_XZ, ARCHIVE_FILTER_ZSTD};
        if (archive_read_append_filter(archive_, kFilters[int(*use.decompress)]) != ARCHIVE_OK) {
            // A libarchive built without this decoder.
            const std::string reason = archive_error_string(archive_) ? archive_error_string(archive_) : "no decoder";
            archive_read_free(archive_);
            archive_ = nullptr;
            throw GlyphError(archiveErrorText(reason));
        }
        archive_read_support_format_raw(archive_);
    } else {
        for (auto support : {archive_read_support_format_zip, archive_read_support_format_7zip,
                             archive_read_support_format_tar, archive_read_support_format_cpio,
                             archive_read_support_format_ar, archive_read_support_format_lha,
                             archive_read_support_format_rar, archive_read_support_format_rar5,
                             archive_read_support_format_cab, archive_read_support_format_iso9660,
                             archive_read_support_format_xar})
            support(archive_);
    }
    Callbacks* c = callbacks_.get();
    archive_read_set_callback_data(archive_, c);
    archive_read_set_read_callback(archive_, &Callbacks::read);
    if (c->source) {
        archive_read_set_seek_callback(archive_, &Callbacks::seek);
        archive_read_set_skip_callback(archive_, &Callbacks::skip);
    }
    if (archive_read_open1(archive_) != ARCHIVE_OK) {
        // No destructor runs for a constructor that throws.
        try {
            fail();
        } catch (...) {
            archive_read_free(archive_);
            archive_ = nullptr;
            throw;
        }
    }
}

void ArchiveReader::fail() const {
    std::string reason = !callbacks_->failure.empty() ? callbacks_->failure
                         : archive_error_string(archive_) ? archive_error_string(archive_)
                                                          : "the archive is damaged";
    if (!callbacks_->failure.empty()) throw GlyphError(reason);
    throw GlyphError(archiveErrorText(reason));
}

std::optional<ArchiveMember> ArchiveReader::next() {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(archive_, &entry);
    if (status == ARCHIVE_EOF) return std::nullopt;
    if (status < ARCHIVE_WARN) fail();
    ArchiveMember member;
    const char* path = archive_entry_pathname_utf8(entry);
    if (!path) path = archive_entry_pathname(entry);
    member.path = path ? path : "";
    if (archive_entry_size_is_set(entry)) member.size = archive_entry_size(entry);
    member.regular = archive_entry_filetype(entry) == AE_IFREG;
    member.encrypted = archive_entry_is_data_encrypted(entry);
    data_->length_ = member.size;
    return member;
}

}  // namespace glyph

namespace glyph {

InputStream& ArchiveReader::data() { return *data_; }

}  // namespace glyph
