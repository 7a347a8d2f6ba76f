#pragma once
// What a file's first bytes say it is, never its name: a compressed file,
// an archive, an MSA floppy image, a FAT12 disk image, or plain bytes.

#include <cstdint>
#include <optional>
#include <span>

namespace glyph {

enum class ContentKind { Plain, Compressed, Archive, Msa, Fat12 };
enum class Compression { Gzip, Bzip2, Xz, Zstd };

// The first bytes needed to tell every kind apart (an ISO 9660 image's
// volume descriptor is 32 KiB in).
inline constexpr size_t kContentKindBytes = 0x8010;

// From up to kContentKindBytes first bytes of content of `size` bytes (none
// when unknown: a disk image is then not recognised, as its boot sector's
// sector count is held against the size). Compressed: gzip, bzip2, xz,
// zstd. Archives: zip, 7z, tar (a ustar header, or an old one whose
// checksum holds), cpio, ar, LHA, RAR, cab, xar, ISO 9660.
ContentKind contentKindOf(std::span<const uint8_t> first, std::optional<int64_t> size);

// Which compression the first bytes name, if any.
std::optional<Compression> compressionOf(std::span<const uint8_t> first);

}  // namespace glyph
