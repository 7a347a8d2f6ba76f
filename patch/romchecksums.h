#pragma once
// The checksums a machine checks in its ROM at start, kept true when a font
// inside the ROM changes.
//
// TOS ROM images (256 KiB of TOS 2.xx, 512 KiB of TOS 3.xx and 4.xx; the
// image starts with the OS header's BRA.S $30, 60 2E, and says it lives at
// 00E00000) end in a CRC-16 per ROM chip: polynomial 1021, start 0, over
// every 2nd (two chips), 4th (four chips) or every byte (one chip) of the
// image up to the CRC words, which are stored interleaved in the same chips
// at the end (the high bytes first). TOS 2.06 and 3.06 compute them at cold
// boot and stop with an error when one is wrong. The 192 KiB images of
// TOS 1.xx have none.
//
// PC option ROMs (55 AA, the length in 512-byte blocks at 2, PCI images
// chained by their PCIR structure): the BIOS adds up all of an image's
// bytes before it runs it and skips or reports an image whose sum is not 0
// modulo 256. The image's last byte is the one that makes it so.
//
// A checksum that is not true before the font changes (a ROM already
// patched, a dump with another end) is left as it was.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "io/bytesource.h"

namespace glyph {

struct ByteChange {
    int64_t at;
    uint8_t value;
};

struct ChecksumUpdate {
    std::vector<ByteChange> changes;  // the checksum bytes that change
    std::vector<std::string> notes;   // what was found and done, one line each
};

// The checksum changes the image `source` needs once `font` is written at
// `at` (where the bytes lie in the source). Throws "Stream read error" when
// the source cannot be read.
ChecksumUpdate updateChecksums(const ByteSource& source, int64_t at, std::span<const uint8_t> font);

// CRC-16 with polynomial 1021 and start 0 (XMODEM) of every `step`th byte
// of `bytes`, `count` of them.
uint16_t romCrc(std::span<const uint8_t> bytes, size_t step, size_t count);

}  // namespace glyph
