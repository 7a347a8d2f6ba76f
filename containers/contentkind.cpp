#include "containers/contentkind.h"

#include <cstring>
#include <string_view>

#include "containers/fat12.h"
#include "containers/msa.h"

namespace glyph {

namespace {

bool startsWith(std::span<const uint8_t> bytes, size_t at, std::string_view magic) {
    return bytes.size() >= at + magic.size() && std::memcmp(bytes.data() + at, magic.data(), magic.size()) == 0;
}

// A tar header: the ustar magic, or a name and a checksum that holds.
bool isTar(std::span<const uint8_t> b) {
    if (b.size() < 512) return false;
    if (startsWith(b, 257, "ustar")) return true;
    if (b[0] == 0) return false;
    unsigned sum = 0;
    for (size_t i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : b[i];
    unsigned stored = 0;
    size_t i = 148;
    while (i < 156 && b[i] == ' ') ++i;
    const size_t digitsFrom = i;
    for (; i < 156 && b[i] >= '0' && b[i] <= '7'; ++i) stored = stored * 8 + unsigned(b[i] - '0');
    return i > digitsFrom && (i == 156 || b[i] == 0 || b[i] == ' ') && stored == sum;
}

bool isArchive(std::span<const uint8_t> b) {
    using namespace std::string_view_literals;
    const bool lha = b.size() > 21 && b[2] == '-' && b[3] == 'l' && (b[4] == 'h' || b[4] == 'z') && b[6] == '-' && b[20] <= 3;
    return startsWith(b, 0, "PK\x03\x04"sv) || startsWith(b, 0, "PK\x05\x06"sv) || startsWith(b, 0, "7z\xBC\xAF\x27\x1C"sv) ||
           startsWith(b, 0, "Rar!\x1A\x07"sv) || startsWith(b, 0, "MSCF\0\0\0\0"sv) || startsWith(b, 0, "!<arch>\n"sv) ||
           startsWith(b, 0, "xar!"sv) || startsWith(b, 0, "070707"sv) || startsWith(b, 0, "070701"sv) ||
           startsWith(b, 0, "070702"sv) || startsWith(b, 0x8001, "CD001"sv) || lha || isTar(b);
}

}  // namespace

std::optional<Compression> compressionOf(std::span<const uint8_t> b) {
    using namespace std::string_view_literals;
    if (startsWith(b, 0, "\x1F\x8B\x08"sv)) return Compression::Gzip;
    if (startsWith(b, 0, "BZh"sv) && b.size() > 9 && b[3] >= '1' && b[3] <= '9' && startsWith(b, 4, "1AY&SY"sv))
        return Compression::Bzip2;
    if (startsWith(b, 0, "\xFD" "7zXZ\0"sv)) return Compression::Xz;
    if (startsWith(b, 0, "\x28\xB5\x2F\xFD"sv)) return Compression::Zstd;
    return std::nullopt;
}

ContentKind contentKindOf(std::span<const uint8_t> first, std::optional<int64_t> size) {
    if (compressionOf(first)) return ContentKind::Compressed;
    if (msaGeometryOf(first)) return ContentKind::Msa;
    if (size && fatLayoutOf(first, *size)) return ContentKind::Fat12;
    if (isArchive(first)) return ContentKind::Archive;
    return ContentKind::Plain;
}

}  // namespace glyph
