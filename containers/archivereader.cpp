#include "containers/archivereader.h"

#include <archive.h>
#include <archive_entry.h>

#include <locale.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "base/errors.h"

namespace glyph {

namespace {

// Members' names are UTF-8 whatever the program's locale: libarchive turns
// the names an archive stores as UTF-16 (7z, RAR, ISO's Joliet) or flags as
// UTF-8 into the locale's character set, which in the C locale has no
// letter past ASCII. While it lives, this thread works in C.UTF-8, which
// every glibc has; where it is missing the names are as the locale makes them.
class Utf8Names {
public:
    Utf8Names() : previous_(utf8() ? uselocale(utf8()) : nullptr) {}
    ~Utf8Names() {
        if (previous_) uselocale(previous_);
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    static locale_t utf8() {
        static const locale_t locale = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t(nullptr));
        return locale;
    }
    locale_t previous_;
};

}  // namespace

// Where libarchive gets its bytes: a source (with seeking) or a stream.
struct ArchiveReader::Callbacks {
    const ByteSource* source = nullptr;
    InputStream* stream = nullptr;
    int64_t position = 0;
    int64_t delivered = 0;  // bytes handed to libarchive
    std::vector<uint8_t> buffer = std::vector<uint8_t>(64 * 1024);
    std::string failure;

    static la_ssize_t read(archive*, void* self, const void** bytes) {
        auto& c = *static_cast<Callbacks*>(self);
        *bytes = c.buffer.data();
        try {
            if (c.stream) {
                const size_t got = c.stream->read(c.buffer);
                c.delivered += int64_t(got);
                return la_ssize_t(got);
            }
            const int64_t count = std::min<int64_t>(int64_t(c.buffer.size()), c.source->size() - c.position);
            if (count <= 0) return 0;
            if (const uint8_t* memory = c.source->inMemory()) {
                *bytes = memory + c.position;
            } else if (!c.source->readAt(c.position, std::span(c.buffer).first(size_t(count)))) {
                c.failure = kStreamReadError;
                return -1;
            }
            c.position += count;
            c.delivered += count;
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
        // Raw takes content of one byte or more; a stream of no bytes is
        // empty content, no error.
        archive_read_support_format_raw(archive_);
        archive_read_support_format_empty(archive_);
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
    const Utf8Names names;
    archive_read_set_callback_data(archive_, c);
    archive_read_set_read_callback(archive_, &Callbacks::read);
    if (c->source) {
        archive_read_set_seek_callback(archive_, &Callbacks::seek);
        archive_read_set_skip_callback(archive_, &Callbacks::skip);
    }
    content_ = use.decompress.has_value();
    // A decoder that fails while the format looks at the first bytes leaves
    // its reason, and the empty format takes the content for no bytes.
    if (archive_read_open1(archive_) != ARCHIVE_OK || (content_ && archive_error_string(archive_))) {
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
    const Utf8Names names;
    const int status = archive_read_next_header(archive_, &entry);
    if (status == ARCHIVE_EOF) {
        // Content of no bytes is whole only when its decoder took every
        // byte it was given: one cut inside its header takes none.
        if (content_ && archive_filter_bytes(archive_, -1) != callbacks_->delivered)
            throw GlyphError(archiveErrorText(kCompressedDataCutShort));
        return std::nullopt;
    }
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
