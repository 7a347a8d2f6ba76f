// gzip and zlib streams: deflate data behind a header of ten bytes or more
// (gzip) or of two (zlib), undone by zlib.

#include <zlib.h>

#include <vector>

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

// The trial of the first look: one inflate state for each thread, reset
// for each header, into a buffer that is written over.
template <int windowBits>
StreamTrial inflateTrial(std::span<const uint8_t> bytes) {
    struct State {
        z_stream z{};
        bool made = inflateInit2(&z, windowBits) == Z_OK;
        ~State() {
            if (made) inflateEnd(&z);
        }
    };
    thread_local State state;
    thread_local std::vector<uint8_t> content(size_t{64} << 10);
    if (!state.made || inflateReset(&state.z) != Z_OK) throw std::bad_alloc();
    z_stream& z = state.z;
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = uInt(bytes.size());
    int64_t total = 0;
    while (total < kTrialContent) {
        z.next_out = content.data();
        z.avail_out = uInt(content.size());
        const int result = inflate(&z, Z_NO_FLUSH);
        total += int64_t(content.size() - z.avail_out);
        if (result == Z_STREAM_END) return {StreamTrial::Stop::Ended, total};
        if (result == Z_MEM_ERROR) throw std::bad_alloc();
        if (result != Z_OK && result != Z_BUF_ERROR) return {StreamTrial::Stop::Failed, total};
        if (z.avail_in == 0 && z.avail_out > 0) return {StreamTrial::Stop::RanOut, total};
    }
    return {StreamTrial::Stop::Enough, total};
}

// What the deflate data at `at` must show, by its first block's type. A
// block with Huffman tables of its own (the type of nearly every stream of
// more than a few hundred bytes) is judged by its first KiB: chance bytes
// do not make tables that hold. Code and tables decode as literals of the
// fixed tables for thousands of bytes, and as stored bytes wherever a
// length and its complement happen to stand (an immediate 00 FD FF 02 is
// a stored block of 64768 bytes): streams that start so must end, their
// checksum true, inside the trial.
StreamProof proofOfDeflateAt(std::span<const uint8_t> b, size_t at) {
    if (b.size() <= at) return StreamProof::None;
    switch (b[at] >> 1 & 3) {
        case 2: return StreamProof::FirstKiB;
        case 3: return StreamProof::None;
        case 1: return StreamProof::WholeStream;
        default: break;
    }
    if (b.size() < at + 5) return StreamProof::None;
    const unsigned length = b[at + 1] | b[at + 2] << 8, complement = b[at + 3] | b[at + 4] << 8;
    return (length ^ 0xFFFF) == complement ? StreamProof::WholeStream : StreamProof::None;
}

StreamProof gzipHeader(std::span<const uint8_t> b) {
    // Deflate, no reserved flags, the compression hint and a known system.
    if (b.size() < 11 || b[0] != 0x1F || b[1] != 0x8B || b[2] != 8 || (b[3] & 0xE0) != 0 ||
        !(b[8] == 0 || b[8] == 2 || b[8] == 4) || !(b[9] <= 13 || b[9] == 255))
        return StreamProof::None;
    // The optional fields: extra bytes, a file name, a comment, a CRC-16.
    size_t at = 10;
    const uint8_t flags = b[3];
    if (flags & 0x04) {
        if (b.size() < at + 2) return StreamProof::None;
        at += 2 + size_t(b[at] | b[at + 1] << 8);
    }
    for (const uint8_t text : {uint8_t{0x08}, uint8_t{0x10}})
        if (flags & text) {
            while (at < b.size() && b[at] != 0) ++at;
            ++at;
        }
    if (flags & 0x02) at += 2;
    return proofOfDeflateAt(b, at);
}

StreamProof zlibHeader(std::span<const uint8_t> b) {
    // Deflate with a 32 KiB window, no preset dictionary, the check of the two bytes.
    if (b.size() < 3 || b[0] != 0x78 || (b[1] & 0x20) != 0 || (b[0] * 256 + b[1]) % 31 != 0) return StreamProof::None;
    return proofOfDeflateAt(b, 2);
}

}  // namespace

extern const StreamFormat kGzipStream{
    "gzip", gzipHeader,
    [](InputStream& in) -> std::unique_ptr<InputStream> { return std::make_unique<InflateStream>(in, kGzipWindowBits); },
    inflateTrial<kGzipWindowBits>};
extern const StreamFormat kZlibStream{
    "zlib", zlibHeader,
    [](InputStream& in) -> std::unique_ptr<InputStream> { return std::make_unique<InflateStream>(in, kZlibWindowBits); },
    inflateTrial<kZlibWindowBits>};

}  // namespace glyph
