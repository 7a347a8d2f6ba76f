#pragma once
// Atari floppy images in the Magic Shadow Archiver's format: a header of
// five big-endian words (0E0F, sectors per track, sides - 1, first and last
// track), then each track's sides in turn, each a length word and that many
// bytes: the track's sectors as they are when the length is a whole track,
// else run-length coded, where E5 B N N repeats byte B NN times and every
// other byte stands for itself.

#include <cstdint>
#include <optional>
#include <span>

#include "io/bytebuffer.h"

namespace glyph {

inline constexpr size_t kMsaHeaderBytes = 10;
inline constexpr int kMsaSectorBytes = 512;

struct MsaGeometry {
    int sectorsPerTrack, sides, firstTrack, lastTrack;
    int64_t trackBytes() const { return int64_t{sectorsPerTrack} * kMsaSectorBytes; }
    // The decoded disk holds tracks 0 to the last; those before the first are zeros.
    int64_t diskBytes() const { return trackBytes() * sides * (lastTrack + 1); }
};

// The geometry the header gives, when it is an MSA header of a disk this
// program reads: 1 to 64 sectors per track, one or two sides, tracks 0 to 255.
std::optional<MsaGeometry> msaGeometryOf(std::span<const uint8_t> header);

// The disk `msa` holds, sector after sector, side after side, track after
// track. Throws GlyphError naming the track and side whose data is cut short
// or expands to another length than a track's.
ByteBuffer decodeMsa(std::span<const uint8_t> msa);

}  // namespace glyph
