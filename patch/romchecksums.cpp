#include "patch/romchecksums.h"

#include <algorithm>
#include <optional>

#include "base/errors.h"
#include "base/hextext.h"

namespace glyph {

namespace {

constexpr int64_t kKiB = 1024;
constexpr uint32_t kTosBase = 0x00E00000;
constexpr size_t kOptionRomBlock = 512;
constexpr int kMostOptionRomImages = 16;

std::vector<uint8_t> readAll(const ByteSource& source, int64_t at, int64_t count) {
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    if (!source.readAt(at, bytes)) throw GlyphError(kStreamReadError);
    return bytes;
}

// `bytes` (the image's from `from`) with the font written over them.
std::vector<uint8_t> withFont(std::vector<uint8_t> bytes, int64_t from, int64_t at, std::span<const uint8_t> font) {
    for (size_t i = 0; i < font.size(); ++i) {
        const int64_t place = at + int64_t(i) - from;
        if (place >= 0 && place < int64_t(bytes.size())) bytes[size_t(place)] = font[i];
    }
    return bytes;
}

bool overlaps(int64_t at, int64_t count, int64_t from, int64_t to) { return at < to && from < at + count; }

// The TOS ROM's CRC words, for images of TOS 2.xx and later.
void tosCrcs(const ByteSource& source, int64_t at, std::span<const uint8_t> font, ChecksumUpdate& update) {
    const int64_t size = source.size();
    if (size != 256 * kKiB && size != 512 * kKiB) return;
    const std::vector<uint8_t> old = readAll(source, 0, size);
    const uint32_t base = uint32_t(old[8]) << 24 | uint32_t(old[9]) << 16 | uint32_t(old[10]) << 8 | old[11];
    if (old[0] != 0x60 || old[1] != 0x2E || base != kTosBase) return;
    const uint16_t version = uint16_t(old[2] << 8 | old[3]);
    const std::string tos = "TOS " + hexText(version >> 8, 1) + "." + hexText(version & 0xFF, 2);
    // The chips the image is burnt into: as many as the CRC words that are true.
    std::vector<size_t> chipCounts = size == 256 * kKiB ? std::vector<size_t>{2, 1} : std::vector<size_t>{4, 1};
    if (version >= 0x400) std::reverse(chipCounts.begin(), chipCounts.end());
    for (const size_t chips : chipCounts) {
        const size_t crcAt = size_t(size) - 2 * chips, count = crcAt / chips;
        bool allTrue = true;
        for (size_t chip = 0; chip < chips; ++chip)
            allTrue = allTrue && romCrc(std::span(old).subspan(chip), chips, count) == (old[crcAt + chip] << 8 | old[crcAt + chips + chip]);
        if (!allTrue) continue;
        const std::string where = tos + " ROM image: the CRC of its " + std::to_string(chips) + " ROM chip" + (chips > 1 ? "s" : "") +
                                  " at " + longOffsetHex(int64_t(crcAt));
        if (overlaps(at, int64_t(font.size()), int64_t(crcAt), size)) {
            update.notes.push_back(where + " lies inside the font: left as the font has it");
            return;
        }
        const std::vector<uint8_t> patched = withFont(old, 0, at, font);
        for (size_t chip = 0; chip < chips; ++chip) {
            const uint16_t crc = romCrc(std::span(patched).subspan(chip), chips, count);
            update.changes.push_back({int64_t(crcAt + chip), uint8_t(crc >> 8)});
            update.changes.push_back({int64_t(crcAt + chips + chip), uint8_t(crc)});
        }
        update.notes.push_back(where + ", which TOS checks at cold boot, is updated");
        return;
    }
    update.notes.push_back(tos + " ROM image: its CRC does not match before the font changes either, so it is left as it was");
}

uint8_t sumOf(std::span<const uint8_t> bytes) {
    uint8_t sum = 0;
    for (const uint8_t b : bytes) sum = uint8_t(sum + b);
    return sum;
}

// The 8-bit sums of the PC option ROM images the font lies in.
void optionRomSums(const ByteSource& source, int64_t at, std::span<const uint8_t> font, ChecksumUpdate& update) {
    int64_t image = 0;
    for (int n = 0; n < kMostOptionRomImages; ++n) {
        uint8_t header[0x1A];
        if (!source.readAt(image, header) || header[0] != 0x55 || header[1] != 0xAA) return;
        int64_t length = int64_t(header[2]) * int64_t(kOptionRomBlock);
        bool last = true;
        const int64_t pcir = image + (header[0x18] | header[0x19] << 8);
        uint8_t data[0x18];
        if (pcir > image && source.readAt(pcir, data) && std::equal(data, data + 4, "PCIR")) {
            if (const int64_t blocks = data[0x10] | data[0x11] << 8; blocks > 0) length = blocks * int64_t(kOptionRomBlock);
            last = data[0x15] & 0x80;
        }
        if (length == 0 || image + length > source.size()) return;
        const int64_t end = image + length;
        if (overlaps(at, int64_t(font.size()), image, end)) {
            const std::string where = "PC option ROM at " + longOffsetHex(image) + ": its checksum byte at " + longOffsetHex(end - 1);
            const std::vector<uint8_t> old = readAll(source, image, length);
            if (sumOf(old) != 0) {
                update.notes.push_back("PC option ROM at " + longOffsetHex(image) +
                                       ": its bytes do not add up to 0 before the font changes either, so no byte is changed");
            } else if (at + int64_t(font.size()) > end || at < image) {
                update.notes.push_back("PC option ROM at " + longOffsetHex(image) + ": the font reaches past it, so no byte is changed");
            } else if (overlaps(at, int64_t(font.size()), end - 1, end)) {
                update.notes.push_back(where + " lies inside the font: left as the font has it");
            } else {
                std::vector<uint8_t> patched = withFont(old, image, at, font);
                const uint8_t fixed = uint8_t(patched.back() - sumOf(patched));
                update.changes.push_back({end - 1, fixed});
                update.notes.push_back(where + ", which the BIOS checks before it runs the ROM, is updated");
            }
        }
        if (last) return;
        image = end;
    }
}

}  // namespace

uint16_t romCrc(std::span<const uint8_t> bytes, size_t step, size_t count) {
    uint16_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        crc ^= uint16_t(bytes[i * step] << 8);
        for (int bit = 0; bit < 8; ++bit) crc = uint16_t(crc & 0x8000 ? crc << 1 ^ 0x1021 : crc << 1);
    }
    return crc;
}

ChecksumUpdate updateChecksums(const ByteSource& source, int64_t at, std::span<const uint8_t> font) {
    ChecksumUpdate update;
    tosCrcs(source, at, font, update);
    optionRomSums(source, at, font, update);
    return update;
}

}  // namespace glyph
