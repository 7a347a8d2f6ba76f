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

// StreamProof::FirstKiB: this many bytes after the header decode.
constexpr size_t kUncheckedTrialBytes = 1024;

// Decodes `bytes` through the format's decoder, up to `most` bytes of content.
StreamTrial decodeThrough(const StreamFormat& format, std::span<const uint8_t> bytes, int64_t most) {
    MemoryStream compressed(bytes);
    thread_local std::vector<uint8_t> content(size_t{64} << 10);
    int64_t total = 0;
    try {
        const std::unique_ptr<InputStream> decoder = format.decoder(compressed);
        while (total < most) {
            const size_t more = decoder->read(content);
            if (more == 0) return {StreamTrial::Stop::Ended, total};
            total += int64_t(more);
        }
        return {StreamTrial::Stop::Enough, total};
    } catch (const StreamDecodeError& error) {
        return {error.cutShort() ? StreamTrial::Stop::RanOut : StreamTrial::Stop::Failed, total};
    }
}

// Whether decoding the first bytes of a stream of `format` shows `proof`.
bool startsToDecode(const StreamFormat& format, StreamProof proof, std::span<const uint8_t> bytes) {
    const StreamTrial trial = format.trial ? format.trial(bytes) : decodeThrough(format, bytes, kTrialContent);
    switch (trial.stop) {
        case StreamTrial::Stop::Ended: return trial.content >= kSmallestStreamContent;
        case StreamTrial::Stop::Enough: return true;
        case StreamTrial::Stop::Failed: return false;
        case StreamTrial::Stop::RanOut: break;
    }
    // Every byte given decoded, and the stream goes on past them.
    return proof == StreamProof::HeaderChecked || (proof == StreamProof::FirstKiB && bytes.size() >= kUncheckedTrialBytes);
}

}  // namespace

std::span<const StreamFormat* const> streamFormats() { return kFormats; }

bool streamEndsWithin(std::span<const uint8_t> bytes, int64_t most) {
    const StreamFormat* format = streamHeldAt(bytes.first(std::min(bytes.size(), kStreamTrialBytes)));
    return !format || decodeThrough(*format, bytes, most).stop != StreamTrial::Stop::RanOut;
}

const StreamFormat* streamHeldAt(std::span<const uint8_t> bytes) {
    const std::span<const uint8_t> trial = bytes.first(std::min(bytes.size(), kStreamTrialBytes));
    for (const StreamFormat* format : kFormats)
        if (const StreamProof proof = format->header(trial); proof != StreamProof::None)
            return startsToDecode(*format, proof, trial) ? format : nullptr;
    return nullptr;
}

}  // namespace glyph
