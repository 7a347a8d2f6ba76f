// gzip and zlib streams: deflate data behind a header of ten bytes or more
// (gzip) or of two (zlib), undone by zlib.

#include <zlib.h>

#include "containers/streams/compressedinput.h"
#include "containers/streams/streamformat.h"

namespace glyph {

namespace {

constexpr int kGzipWindowBits = 16 + MAX_WBITS, kZlibWindowBits = MAX_WBITS;

class InflateStream : public InputStream {
public:
    InflateStream(InputStream& compressed, int windowBits) : input_(compressed) {
        if (inflateInit2(&z_, windowBits) != Z_OK) throw std::bad_alloc();
    }
    ~InflateStream() override { inflateEnd(&z_); }

    size_t read(std::span<uint8_t> into) override {
        failure_.throwKept();
        if (done_ || into.empty()) return 0;
        into = into.first(std::min<size_t>(into.size(), UINT32_MAX));
        z_.next_out = into.data();
        z_.avail_out = uInt(into.size());
        const auto made = [&] { return into.size() - z_.avail_out; };
        while (z_.avail_out == into.size()) {
            const std::span<const uint8_t> in = input_.available();
            if (in.empty()) return failure_.after(made(), streamCutShort());
            z_.next_in = const_cast<Bytef*>(in.data());
            z_.avail_in = uInt(std::min<size_t>(in.size(), UINT32_MAX));
            const int result = inflate(&z_, Z_NO_FLUSH);
            input_.take(in.size() - z_.avail_in);
            if (result == Z_STREAM_END) {
                done_ = true;
                break;
            }
            if (result == Z_MEM_ERROR) throw std::bad_alloc();
            if (result != Z_OK && result != Z_BUF_ERROR) return failure_.after(made(), streamDamaged(z_.msg ? z_.msg : "damaged data"));
        }
        return made();
    }

private:
    CompressedInput input_;
    KeptFailure failure_;
    z_stream z_{};
    bool done_ = false;
};

// Whether the deflate data at `at` starts with a block a trial decoding
// can judge: of a type that exists, and if stored (its bytes as they are),
// one whose length and its complement agree and that ends well inside the
// trial's bytes, so that what follows it is judged too. Code holds such
// lengths by chance (an immediate 00 FD FF 02 is a stored block of 64768
// bytes), and every byte of a stored block decodes.
bool firstBlockJudged(std::span<const uint8_t> b, size_t at) {
    if (b.size() < at + 1) return false;
    const unsigned type = b[at] >> 1 & 3;
    if (type == 3) return false;
    if (type != 0) return true;
    if (b.size() < at + 5) return false;
    const unsigned length = b[at + 1] | b[at + 2] << 8, complement = b[at + 3] | b[at + 4] << 8;
    return (length ^ 0xFFFF) == complement && length + 256 <= kStreamTrialBytes;
}

bool gzipHeader(std::span<const uint8_t> b) {
    // Deflate, no reserved flags, the compression hint and a known system;
    // the first block right after a header without optional fields.
    return b.size() >= 11 && b[0] == 0x1F && b[1] == 0x8B && b[2] == 8 && (b[3] & 0xE0) == 0 &&
           (b[8] == 0 || b[8] == 2 || b[8] == 4) && (b[9] <= 13 || b[9] == 255) && (b[3] != 0 || firstBlockJudged(b, 10));
}

bool zlibHeader(std::span<const uint8_t> b) {
    // Deflate with a 32 KiB window, no preset dictionary, the check of the two bytes.
    return b.size() >= 3 && b[0] == 0x78 && (b[1] & 0x20) == 0 && (b[0] * 256 + b[1]) % 31 == 0 && firstBlockJudged(b, 2);
}

}  // namespace

extern const StreamFormat kGzipStream{
    "gzip", gzipHeader,
    [](InputStream& in) -> std::unique_ptr<InputStream> { return std::make_unique<InflateStream>(in, kGzipWindowBits); },
    false};
extern const StreamFormat kZlibStream{
    "zlib", zlibHeader,
    [](InputStream& in) -> std::unique_ptr<InputStream> { return std::make_unique<InflateStream>(in, kZlibWindowBits); },
    false};

}  // namespace glyph
