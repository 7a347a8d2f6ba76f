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

// Whether decoding the first bytes of a stream of `format` gives what
// streamHeldAt asks.
bool startsToDecode(const StreamFormat& format, std::span<const uint8_t> bytes) {
    MemoryStream compressed(bytes);
    std::vector<uint8_t> content(static_cast<size_t>(kSmallestStreamContent));
    try {
        const std::unique_ptr<InputStream> decoder = format.decoder(compressed);
        size_t got = 0;
        while (got < content.size()) {
            const size_t more = decoder->read(std::span(content).subspan(got));
            if (more == 0) return false;  // ended cleanly, too short to hold a font
            got += more;
        }
        return true;
    } catch (const StreamDecodeError& error) {
        return error.cutShort() && format.headerChecked;
    }
}

}  // namespace

std::span<const StreamFormat* const> streamFormats() { return kFormats; }

const StreamFormat* streamHeldAt(std::span<const uint8_t> bytes) {
    const std::span<const uint8_t> header = bytes.first(std::min(bytes.size(), kStreamHeaderBytes));
    for (const StreamFormat* format : kFormats)
        if (format->header(header)) return startsToDecode(*format, bytes.first(std::min(bytes.size(), kStreamTrialBytes))) ? format : nullptr;
    return nullptr;
}

}  // namespace glyph
