// bzip2 streams, undone by libbz2.

#include <bzlib.h>

#include "containers/streams/compressedinput.h"
#include "containers/streams/streamformat.h"

namespace glyph {

namespace {

class Bzip2Stream : public InputStream {
public:
    explicit Bzip2Stream(InputStream& compressed) : input_(compressed) {
        if (BZ2_bzDecompressInit(&z_, 0, 0) != BZ_OK) throw std::bad_alloc();
    }
    ~Bzip2Stream() override { BZ2_bzDecompressEnd(&z_); }

    size_t read(std::span<uint8_t> into) override {
        failure_.throwKept();
        if (done_ || into.empty()) return 0;
        const unsigned room = unsigned(std::min<size_t>(into.size(), UINT32_MAX));
        z_.next_out = reinterpret_cast<char*>(into.data());
        z_.avail_out = room;
        const auto made = [&] { return size_t(room - z_.avail_out); };
        while (z_.avail_out == room) {
            const std::span<const uint8_t> in = input_.available();
            if (in.empty()) return failure_.after(made(), streamCutShort());
            z_.next_in = const_cast<char*>(reinterpret_cast<const char*>(in.data()));
            z_.avail_in = unsigned(std::min<size_t>(in.size(), UINT32_MAX));
            const int result = BZ2_bzDecompress(&z_);
            input_.take(in.size() - z_.avail_in);
            if (result == BZ_STREAM_END) {
                done_ = true;
                break;
            }
            if (result == BZ_MEM_ERROR) throw std::bad_alloc();
            if (result != BZ_OK) return failure_.after(made(), streamDamaged("damaged data"));
        }
        return made();
    }

private:
    CompressedInput input_;
    KeptFailure failure_;
    bz_stream z_{};
    bool done_ = false;
};

StreamProof bzip2Header(std::span<const uint8_t> b) {
    // "BZh", the block size, and the first block's magic number (pi).
    static constexpr uint8_t kBlock[] = {0x31, 0x41, 0x59, 0x26, 0x53, 0x59};
    const bool holds = b.size() >= 10 && b[0] == 'B' && b[1] == 'Z' && b[2] == 'h' && b[3] >= '1' && b[3] <= '9' &&
                       std::equal(std::begin(kBlock), std::end(kBlock), b.begin() + 4);
    return holds ? StreamProof::HeaderChecked : StreamProof::None;
}

}  // namespace

extern const StreamFormat kBzip2Stream{
    "bzip2", bzip2Header, [](InputStream& in) -> std::unique_ptr<InputStream> { return std::make_unique<Bzip2Stream>(in); }};

}  // namespace glyph
