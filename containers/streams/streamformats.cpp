// The stream formats, in the order a header is tried: those whose header
// checks itself first. A new format is a file that defines its
// StreamFormat, its name on these two lines, and its marks in
// streamformat.h.

#include <vector>

#include "containers/streams/compressedinput.h"
#include "containers/streams/streamformat.h"

namespace glyph {

extern const StreamFormat kXzStream, kZstdStream, kBzip2Stream, kLz4Stream, kLz4LegacyStream, kGzipStream, kZlibStream,
    kLzmaStream;

namespace {
constexpr const StreamFormat* kFormats[] = {&kXzStream,   &kZstdStream, &kBzip2Stream, &kLz4Stream,
                                            &kLz4LegacyStream, &kGzipStream, &kZlibStream,  &kLzmaStream};

// Content that comes out of the trial this far without a failure is a
// stream's: chance bytes cannot give as much.
constexpr int64_t kTrialContent = int64_t{1} << 20;
// StreamProof::FirstKiB: this many bytes after the header decode.
constexpr size_t kUncheckedTrialBytes = 1024;

// Whether decoding the first bytes of a stream of `format` shows `proof`.
bool startsToDecode(const StreamFormat& format, StreamProof proof, std::span<const uint8_t> bytes) {
    MemoryStream compressed(bytes);
    thread_local std::vector<uint8_t> content(size_t{64} << 10);
    int64_t total = 0;
    try {
        const std::unique_ptr<InputStream> decoder = format.decoder(compressed);
        while (total < kTrialContent) {
            const size_t more = decoder->read(content);
            if (more == 0) return total >= kSmallestStreamContent;  // a whole stream, its checks passed
            total += int64_t(more);
        }
        return true;
    } catch (const StreamDecodeError& error) {
        // Every byte given decoded, and the stream goes on past them.
        if (!error.cutShort()) return false;
        return proof == StreamProof::HeaderChecked || (proof == StreamProof::FirstKiB && bytes.size() >= kUncheckedTrialBytes);
    }
}

}  // namespace

std::span<const StreamFormat* const> streamFormats() { return kFormats; }

bool streamEndsWithin(std::span<const uint8_t> bytes, int64_t most) {
    const StreamFormat* format = streamHeldAt(bytes.first(std::min(bytes.size(), kStreamTrialBytes)));
    if (!format) return true;
    MemoryStream compressed(bytes);
    thread_local std::vector<uint8_t> content(size_t{64} << 10);
    try {
        const std::unique_ptr<InputStream> decoder = format->decoder(compressed);
        for (int64_t total = 0; total < most;) {
            const size_t got = decoder->read(content);
            if (got == 0) break;
            total += int64_t(got);
        }
        return true;
    } catch (const StreamDecodeError& error) {
        return !error.cutShort();
    }
}

const StreamFormat* streamHeldAt(std::span<const uint8_t> bytes) {
    const std::span<const uint8_t> trial = bytes.first(std::min(bytes.size(), kStreamTrialBytes));
    for (const StreamFormat* format : kFormats)
        if (const StreamProof proof = format->header(trial); proof != StreamProof::None)
            return startsToDecode(*format, proof, trial) ? format : nullptr;
    return nullptr;
}

}  // namespace glyph
