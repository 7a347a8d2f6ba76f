#include "containers/msa.h"

#include <cstring>

#include "base/errors.h"

namespace glyph {

namespace {

constexpr uint8_t kRunMarker = 0xE5;

int wordAt(std::span<const uint8_t> bytes, size_t at) { return bytes[at] << 8 | bytes[at + 1]; }

[[noreturn]] void fail(int track, int side, const std::string& what) {
    throw GlyphError(msaTrackText(track, side, what));
}

// Expands the run-length coded `packed` into exactly `track`'s bytes.
void expandTrack(std::span<const uint8_t> packed, std::span<uint8_t> track, int trackNumber, int side) {
    size_t out = 0;
    auto tooLong = [&] { fail(trackNumber, side, "expands to more than " + std::to_string(track.size()) + " bytes"); };
    for (size_t in = 0; in < packed.size();) {
        if (packed[in] != kRunMarker) {
            if (out == track.size()) tooLong();
            track[out++] = packed[in++];
            continue;
        }
        if (packed.size() - in < 4) fail(trackNumber, side, "ends inside a run");
        const uint8_t value = packed[in + 1];
        const size_t count = size_t(wordAt(packed, in + 2));
        if (count > track.size() - out) tooLong();
        std::memset(track.data() + out, value, count);
        out += count;
        in += 4;
    }
    if (out != track.size())
        fail(trackNumber, side, "expands to " + std::to_string(out) + " bytes, not " + std::to_string(track.size()));
}

}  // namespace

std::optional<MsaGeometry> msaGeometryOf(std::span<const uint8_t> header) {
    if (header.size() < kMsaHeaderBytes || wordAt(header, 0) != 0x0E0F) return std::nullopt;
    const MsaGeometry geometry{wordAt(header, 2), wordAt(header, 4) + 1, wordAt(header, 6), wordAt(header, 8)};
    if (geometry.sectorsPerTrack < 1 || geometry.sectorsPerTrack > 64 || geometry.sides > 2 ||
        geometry.firstTrack > geometry.lastTrack || geometry.lastTrack > 255)
        return std::nullopt;
    return geometry;
}

ByteBuffer decodeMsa(std::span<const uint8_t> msa) {
    const std::optional<MsaGeometry> geometry = msaGeometryOf(msa);
    if (!geometry) throw GlyphError(kNotAnMsaImage);
    ByteBuffer disk = ByteBuffer::allocate(size_t(geometry->diskBytes()));
    const size_t trackBytes = size_t(geometry->trackBytes());
    std::memset(disk.data(), 0, size_t(geometry->firstTrack) * geometry->sides * trackBytes);
    size_t in = kMsaHeaderBytes;
    for (int track = geometry->firstTrack; track <= geometry->lastTrack; ++track) {
        for (int side = 0; side < geometry->sides; ++side) {
            if (msa.size() - in < 2) fail(track, side, "is missing");
            const size_t length = size_t(wordAt(msa, in));
            in += 2;
            if (msa.size() - in < length) fail(track, side, "is cut short");
            std::span<uint8_t> out(disk.data() + (size_t(track) * geometry->sides + size_t(side)) * trackBytes, trackBytes);
            if (length == trackBytes) std::memcpy(out.data(), msa.data() + in, length);
            else expandTrack(msa.subspan(in, length), out, track, side);
            in += length;
        }
    }
    return disk;
}

}  // namespace glyph
