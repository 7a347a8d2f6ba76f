#include "formats/png/pngwriter.h"

#include <zlib.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "base/errors.h"

namespace glyph {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Sub on every line: the sheets are large runs of equal pixels, which Sub
// turns into zeros, and a fixed filter keeps the output reproducible.
constexpr uint8_t kFilterSub = 1;
constexpr size_t kBytesPerPixel = 3;

constexpr int kCompressionLevel = 7;
constexpr int kWindowBits = 15;
constexpr int kMemLevel = 8;

constexpr size_t kIdatCapacity = 65535;
constexpr size_t kChunkHead = 8;  // length and type
constexpr size_t kChunkTail = 4;  // CRC
constexpr size_t kIhdrSize = 13;

void putU32(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}

// `chunk` holds the chunk's data at offset kChunkHead and has room for the
// head and the CRC around it; the whole chunk goes to the sink in one call.
void emitChunk(uint8_t* chunk, const char (&type)[5], size_t size, const ByteSink& sink) {
    putU32(chunk, static_cast<uint32_t>(size));
    std::memcpy(chunk + 4, type, 4);
    uLong crc = crc32_z(0, chunk + 4, 4 + size);
    putU32(chunk + kChunkHead + size, static_cast<uint32_t>(crc));
    sink(chunk, kChunkHead + size + kChunkTail);
}

[[noreturn]] void throwDeflateFailure(int code) {
    if (code == Z_MEM_ERROR) throw GlyphError(kOutOfMemory);
    // Any other code means the stream was misused, not that the data is bad.
    throw std::logic_error(std::string("deflate failed: ") + zError(code));
}

// Owns the zlib stream so that deflateEnd runs on every path, including an
// exception from the sink.
class Deflater {
public:
    Deflater() {
        int result =
            deflateInit2(&stream_, kCompressionLevel, Z_DEFLATED, kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY);
        if (result != Z_OK) throwDeflateFailure(result);
    }
    ~Deflater() { deflateEnd(&stream_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    z_stream& stream() { return stream_; }

private:
    z_stream stream_{};
};

// Compressed output collects in one IDAT-sized buffer. A full buffer is sent
// only when deflate has more to write, so the last IDAT is never empty.
class IdatWriter {
public:
    IdatWriter(z_stream& stream, uint8_t* chunk, const ByteSink& sink)
        : stream_(stream), chunk_(chunk), sink_(sink) {
        resetOutput();
    }

    void compress(const uint8_t* data, size_t size) {
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = static_cast<uInt>(size);
        do {
            makeRoom();
            int result = deflate(&stream_, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_BUF_ERROR) throwDeflateFailure(result);
        } while (stream_.avail_in > 0);
    }

    void finish() {
        for (;;) {
            makeRoom();
            int result = deflate(&stream_, Z_FINISH);
            if (result == Z_STREAM_END) break;
            if (result != Z_OK && result != Z_BUF_ERROR) throwDeflateFailure(result);
        }
        emitChunk(chunk_, "IDAT", kIdatCapacity - stream_.avail_out, sink_);
    }

private:
    void resetOutput() {
        stream_.next_out = chunk_ + kChunkHead;
        stream_.avail_out = static_cast<uInt>(kIdatCapacity);
    }

    void makeRoom() {
        if (stream_.avail_out != 0) return;
        emitChunk(chunk_, "IDAT", kIdatCapacity, sink_);
        resetOutput();
    }

    z_stream& stream_;
    uint8_t* chunk_;
    const ByteSink& sink_;
};

}  // namespace

void writePng(const Bitmap& sheet, const ByteSink& sink) {
    if (sheet.empty()) throw GlyphError(kEmptySheet);

    const size_t stride = sheet.stride();
    std::vector<uint8_t> line;
    std::vector<uint8_t> chunk;
    try {
        line.resize(1 + stride);
        chunk.resize(kChunkHead + kIdatCapacity + kChunkTail);
    } catch (const std::bad_alloc&) {
        throw GlyphError(kOutOfMemory);
    }
    Deflater deflater;

    sink(kSignature, sizeof kSignature);

    uint8_t ihdr[kChunkHead + kIhdrSize + kChunkTail];
    uint8_t* header = ihdr + kChunkHead;
    putU32(header, static_cast<uint32_t>(sheet.width()));
    putU32(header + 4, static_cast<uint32_t>(sheet.height()));
    header[8] = 8;   // bits per sample
    header[9] = 2;   // truecolour
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering
    header[12] = 0;  // not interlaced
    emitChunk(ihdr, "IHDR", kIhdrSize, sink);

    IdatWriter idat(deflater.stream(), chunk.data(), sink);
    line[0] = kFilterSub;
    uint8_t* filtered = line.data() + 1;
    for (int32_t y = 0; y < sheet.height(); ++y) {
        const uint8_t* raw = sheet.row(y);
        for (size_t i = 0; i < kBytesPerPixel; ++i)
            filtered[i] = raw[i];
        for (size_t i = kBytesPerPixel; i < stride; ++i)
            filtered[i] = static_cast<uint8_t>(raw[i] - raw[i - kBytesPerPixel]);
        idat.compress(line.data(), line.size());
    }
    idat.finish();

    uint8_t iend[kChunkHead + kChunkTail];
    emitChunk(iend, "IEND", 0, sink);
}

}  // namespace glyph
