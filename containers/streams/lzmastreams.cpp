// xz streams and lzma "alone" streams (a header of properties, dictionary
// size and length, as Linux kernels and EDK2 firmware keep them), undone by
// liblzma.

#include <lzma.h>

#include <bit>

#include "containers/streams/compressedinput.h"
#include "containers/streams/streamformat.h"

namespace glyph {

namespace {

// The memory a decoder may take, dictionary included: xz's largest preset
// needs 65 MiB, a kernel's 32 MiB.
constexpr uint64_t kMemoryLimit = uint64_t{320} << 20;

class LzmaStream : public InputStream {
public:
    LzmaStream(InputStream& compressed, bool alone) : input_(compressed) {
        const lzma_ret made = alone ? lzma_alone_decoder(&z_, kMemoryLimit) : lzma_stream_decoder(&z_, kMemoryLimit, 0);
        if (made != LZMA_OK) throw std::bad_alloc();
    }
    ~LzmaStream() override { lzma_end(&z_); }

    size_t read(std::span<uint8_t> into) override {
        failure_.throwKept();
        if (done_ || into.empty()) return 0;
        z_.next_out = into.data();
        z_.avail_out = into.size();
        const auto made = [&] { return into.size() - z_.avail_out; };
        while (z_.avail_out == into.size()) {
            const std::span<const uint8_t> in = input_.available();
            z_.next_in = in.data();
            z_.avail_in = in.size();
            // At the end of the bytes, a stream without an end marker ends.
            const lzma_ret result = lzma_code(&z_, in.empty() ? LZMA_FINISH : LZMA_RUN);
            input_.take(in.size() - z_.avail_in);
            if (result == LZMA_STREAM_END) {
                done_ = true;
                break;
            }
            if (result == LZMA_MEM_ERROR) throw std::bad_alloc();
            if (result == LZMA_BUF_ERROR || (in.empty() && result == LZMA_OK)) return failure_.after(made(), streamCutShort());
            if (result != LZMA_OK) return failure_.after(made(), streamDamaged(reasonOf(result)));
        }
        return made();
    }

private:
    static const char* reasonOf(lzma_ret result) {
        switch (result) {
            case LZMA_FORMAT_ERROR: return "not a stream of the format";
            case LZMA_OPTIONS_ERROR: return "options the decoder does not know";
            case LZMA_DATA_ERROR: return "damaged data";
            case LZMA_MEMLIMIT_ERROR: return "needs more memory than allowed";
            default: return "damaged data";
        }
    }

    CompressedInput input_;
    KeptFailure failure_;
    lzma_stream z_ = LZMA_STREAM_INIT;
    bool done_ = false;
};

StreamProof xzHeader(std::span<const uint8_t> b) {
    // The magic number, no reserved flags, and the flags' CRC32.
    static constexpr uint8_t kMagic[] = {0xFD, '7', 'z', 'X', 'Z', 0};
    const bool holds = b.size() >= 12 && std::equal(std::begin(kMagic), std::end(kMagic), b.begin()) && b[6] == 0 &&
                       (b[7] & 0xF0) == 0 && lzma_crc32(b.data() + 6, 2, 0) == le32(b.data() + 8);
    return holds ? StreamProof::HeaderChecked : StreamProof::None;
}

// Chance bytes after such a header fail within a few bytes: a match
// reaches back past the start.
StreamProof lzmaHeader(std::span<const uint8_t> b) {
    if (b.size() < 14 || b[0] != 0x5D) return StreamProof::None;
    // The dictionary is 2^n or 2^n + 2^(n-1) bytes, from 4 KiB to 256 MiB,
    // as encoders write it; the length is unknown, or content that can hold
    // a font and is not absurd; the range coder's first byte is 0.
    const uint32_t dictionary = le32(b.data() + 1);
    const uint32_t top = std::bit_floor(dictionary);
    const bool usual = dictionary >= 4096 && dictionary <= (256u << 20) && (dictionary == top || dictionary == top + top / 2);
    const uint64_t length = le64(b.data() + 5);
    const bool plausible = length == UINT64_MAX || (length >= uint64_t(kSmallestStreamContent) && length < uint64_t{1} << 38);
    return usual && plausible && b[13] == 0 ? StreamProof::FirstKiB : StreamProof::None;
}

}  // namespace

extern const StreamFormat kXzStream{
    "xz", xzHeader, [](InputStream& in) -> std::unique_ptr<InputStream> { return std::make_unique<LzmaStream>(in, false); }};
extern const StreamFormat kLzmaStream{
    "lzma", lzmaHeader, [](InputStream& in) -> std::unique_ptr<InputStream> { return std::make_unique<LzmaStream>(in, true); }};

}  // namespace glyph
