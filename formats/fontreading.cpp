#include "formats/fontreading.h"

#include <zlib.h>

#include <vector>

#include "base/errors.h"
#include "formats/fontformat.h"
#include "io/bytebuffer.h"
#include "io/fileloader.h"
#include "io/readopen.h"

namespace glyph {

namespace {

constexpr uint8_t kGzipMagic[] = {0x1F, 0x8B};
constexpr std::string_view kTooLong = "longer than 64 MiB, more than any font file";

[[noreturn]] void refuse(std::string_view format, std::string_view problem) {
    throw GlyphError(badFontFileText(format, problem));
}

bool isGzip(std::span<const uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == kGzipMagic[0] && bytes[1] == kGzipMagic[1];
}

// The first member of a gzip file, uncompressed.
std::vector<uint8_t> gunzip(std::span<const uint8_t> bytes) {
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw GlyphError(kOutOfMemory);
    std::vector<uint8_t> out;
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = uInt(std::min<size_t>(bytes.size(), UINT32_MAX));
    int status = Z_OK;
    while (status == Z_OK) {
        if (int64_t(out.size()) >= kMaxFontFileBytes) {
            inflateEnd(&stream);
            refuse("gzip", kTooLong);
        }
        const size_t done = out.size();
        out.resize(done + (size_t(1) << 16));
        stream.next_out = out.data() + done;
        stream.avail_out = uInt(out.size() - done);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(out.size() - stream.avail_out);
        if (status == Z_BUF_ERROR && stream.avail_in == 0) break;
    }
    const std::string message = stream.msg ? stream.msg : "the stream ends early";
    inflateEnd(&stream);
    if (status != Z_STREAM_END) refuse("gzip", message);
    return out;
}

// The formats' names for a message: "png, psf, bdf and gem".
std::string readableList() {
    const auto formats = readableFormats();
    std::string list;
    for (size_t i = 0; i < formats.size(); ++i)
        list += std::string(i == 0 ? "" : i + 1 == formats.size() ? " and " : ", ") + std::string(formats[i]->name);
    return list;
}

}  // namespace

FontFile readFontBytes(std::span<const uint8_t> bytes, const std::string& name, const Layout& kind) {
    std::vector<uint8_t> uncompressed;
    if (isGzip(bytes)) {
        uncompressed = gunzip(bytes);
        bytes = uncompressed;
    }
    for (const FontFormat* format : readableFormats())
        if (format->recognises(bytes)) return format->read(bytes, kind);
    // A file named as a format's that does not look like one is read by that
    // format's reader, which says what is wrong with it.
    for (const FontFormat* format : readableFormats())
        if (name.size() > format->extension.size() && name.ends_with(format->extension)) return format->read(bytes, kind);
    throw GlyphError(kUnknownFontFile + name + " is none of the formats patch reads (" + readableList() + ")");
}

FontFile readFontFile(const std::string& path, const Layout& kind) {
    const OpenedForReading opened = openForReading(path);
    if (opened.info.st_size == 0) refuse("FONT", path + " is empty");
    if (opened.info.st_size > kMaxFontFileBytes) refuse("FONT", path + " is " + std::string(kTooLong));
    ByteBuffer bytes;
    readOpenFile(opened.file.get(), size_t(opened.info.st_size), bytes);
    return readFontBytes(bytes.span(), path, kind);
}

}  // namespace glyph
