// lz4 frames, undone by liblz4, and the legacy lz4 format Linux kernels are
// compressed in: after its magic number, blocks of 8 MiB of content, each
// its compressed length and its bytes, the last one shorter, or ending
// where the data does or a length no block can have follows.

#include <lz4.h>
#include <lz4frame.h>

#include <vector>

#include "containers/streams/compressedinput.h"
#include "containers/streams/streamformat.h"

namespace glyph {

namespace {

class Lz4FrameStream : public InputStream {
public:
    explicit Lz4FrameStream(InputStream& compressed) : input_(compressed) {
        if (LZ4F_isError(LZ4F_createDecompressionContext(&z_, LZ4F_VERSION))) throw std::bad_alloc();
    }
    ~Lz4FrameStream() override { LZ4F_freeDecompressionContext(z_); }

    size_t read(std::span<uint8_t> into) override {
        size_t made = 0;
        while (!done_ && made == 0 && !into.empty()) {
            const std::span<const uint8_t> in = input_.available();
            if (in.empty()) throw streamCutShort();
            size_t taken = in.size();
            made = into.size();
            const size_t result = LZ4F_decompress(z_, into.data(), &made, in.data(), &taken, nullptr);
            input_.take(taken);
            // The library gives no content of a block that fails.
            if (LZ4F_isError(result)) throw streamDamaged(LZ4F_getErrorName(result));
            done_ = result == 0;
        }
        return made;
    }

private:
    CompressedInput input_;
    LZ4F_dctx* z_ = nullptr;
    bool done_ = false;
};

constexpr uint8_t kLegacyMagic[] = {0x02, 0x21, 0x4C, 0x18};
constexpr int kLegacyBlock = 8 << 20;

class Lz4LegacyStream : public InputStream {
public:
    explicit Lz4LegacyStream(InputStream& compressed) : input_(compressed) {
        uint8_t magic[4];
        if (!readAll(magic) || !std::equal(std::begin(magic), std::end(magic), std::begin(kLegacyMagic)))
            throw streamDamaged("not a stream of the format");
    }

    size_t read(std::span<uint8_t> into) override {
        while (at_ == block_.size()) {
            if (ended_) return 0;
            nextBlock();
        }
        const size_t count = std::min(into.size(), block_.size() - at_);
        std::copy_n(block_.begin() + ptrdiff_t(at_), count, into.begin());
        at_ += count;
        return count;
    }

private:
    void nextBlock() {
        uint8_t length[4];
        const size_t got = readSome(length);
        const uint32_t size = got == 4 ? le32(length) : 0;
        // The data ends, or what follows is no block: the uncompressed
        // length the kernel keeps after its payload, or another frame.
        if (got < 4 || size == 0 || size > uint32_t(LZ4_compressBound(kLegacyBlock))) {
            ended_ = true;
            block_.clear();
            at_ = 0;
            return;
        }
        compressed_.resize(size);
        if (!readAll(compressed_)) throw streamCutShort();
        block_.resize(kLegacyBlock);
        const int made = LZ4_decompress_safe(reinterpret_cast<const char*>(compressed_.data()),
                                             reinterpret_cast<char*>(block_.data()), int(size), kLegacyBlock);
        if (made < 0) throw streamDamaged("damaged data");
        block_.resize(size_t(made));
        at_ = 0;
        // Only the last block is short: what follows it is not the stream's.
        ended_ = made < kLegacyBlock;
    }

    size_t readSome(std::span<uint8_t> into) {
        size_t done = 0;
        while (done < into.size()) {
            const std::span<const uint8_t> in = input_.available();
            if (in.empty()) break;
            const size_t count = std::min(in.size(), into.size() - done);
            std::copy_n(in.begin(), count, into.begin() + ptrdiff_t(done));
            input_.take(count);
            done += count;
        }
        return done;
    }
    bool readAll(std::span<uint8_t> into) { return readSome(into) == into.size(); }

    CompressedInput input_;
    std::vector<uint8_t> compressed_, block_;
    size_t at_ = 0;
    bool ended_ = false;
};

StreamProof lz4FrameHeader(std::span<const uint8_t> b) {
    static constexpr uint8_t kMagic[] = {0x04, 0x22, 0x4D, 0x18};
    if (b.size() < 7 || !std::equal(std::begin(kMagic), std::end(kMagic), b.begin())) return StreamProof::None;
    // Version 01 and no reserved bits; the library checks the header's checksum.
    if ((b[4] >> 6) != 1 || (b[4] & 0x02) != 0 || (b[5] & 0x8F) != 0 || (b[5] >> 4) < 4) return StreamProof::None;
    LZ4F_dctx* context = nullptr;
    if (LZ4F_isError(LZ4F_createDecompressionContext(&context, LZ4F_VERSION))) return StreamProof::None;
    LZ4F_frameInfo_t info;
    size_t taken = b.size();
    const size_t result = LZ4F_getFrameInfo(context, &info, b.data(), &taken);
    LZ4F_freeDecompressionContext(context);
    return LZ4F_isError(result) ? StreamProof::None : StreamProof::HeaderChecked;
}

StreamProof lz4LegacyHeader(std::span<const uint8_t> b) {
    const bool holds = b.size() >= 8 && std::equal(std::begin(kLegacyMagic), std::end(kLegacyMagic), b.begin()) &&
                       le32(b.data() + 4) > 0 && le32(b.data() + 4) <= uint32_t(LZ4_compressBound(kLegacyBlock));
    return holds ? StreamProof::HeaderChecked : StreamProof::None;
}

}  // namespace

extern const StreamFormat kLz4Stream{
    "lz4", lz4FrameHeader, [](InputStream& in) -> std::unique_ptr<InputStream> { return std::make_unique<Lz4FrameStream>(in); }};
extern const StreamFormat kLz4LegacyStream{
    "lz4", lz4LegacyHeader,
    [](InputStream& in) -> std::unique_ptr<InputStream> { return std::make_unique<Lz4LegacyStream>(in); }};

}  // namespace glyph
