// zstd frames, undone by libzstd: one frame is one stream.

#include <zstd.h>

#include "containers/streams/compressedinput.h"
#include "containers/streams/streamformat.h"

namespace glyph {

namespace {

class ZstdStream : public InputStream {
public:
    explicit ZstdStream(InputStream& compressed) : input_(compressed), z_(ZSTD_createDStream()) {
        if (!z_) throw std::bad_alloc();
        // Windows up to 128 MiB, as the zstd tool allows by default with --long.
        ZSTD_DCtx_setParameter(z_, ZSTD_d_windowLogMax, 27);
    }
    ~ZstdStream() override { ZSTD_freeDStream(z_); }

    size_t read(std::span<uint8_t> into) override {
        failure_.throwKept();
        if (done_ || into.empty()) return 0;
        ZSTD_outBuffer out{into.data(), into.size(), 0};
        while (out.pos == 0) {
            const std::span<const uint8_t> in = input_.available();
            if (in.empty()) return failure_.after(out.pos, streamCutShort());
            ZSTD_inBuffer buffer{in.data(), in.size(), 0};
            const size_t result = ZSTD_decompressStream(z_, &out, &buffer);
            input_.take(buffer.pos);
            if (ZSTD_isError(result)) return failure_.after(out.pos, streamDamaged(ZSTD_getErrorName(result)));
            if (result == 0) {
                done_ = true;
                break;
            }
        }
        return out.pos;
    }

private:
    CompressedInput input_;
    KeptFailure failure_;
    ZSTD_DStream* z_;
    bool done_ = false;
};

StreamProof zstdHeader(std::span<const uint8_t> b) {
    // The magic number, and the frame header's reserved bit clear.
    const bool holds = b.size() >= 6 && b[0] == 0x28 && b[1] == 0xB5 && b[2] == 0x2F && b[3] == 0xFD && (b[4] & 0x08) == 0;
    return holds ? StreamProof::HeaderChecked : StreamProof::None;
}

}  // namespace

extern const StreamFormat kZstdStream{
    "zstd", zstdHeader, [](InputStream& in) -> std::unique_ptr<InputStream> { return std::make_unique<ZstdStream>(in); }};

}  // namespace glyph
