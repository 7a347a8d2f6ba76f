#include "formats/sfnt/sfntassembly.h"

#include <hb.h>

#include <memory>

#include "base/errors.h"

namespace glyph {

namespace {

using Face = std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)>;
using Blob = std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)>;

uint32_t u32At(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// The sum of the file as big-endian 32-bit words, the last one padded with zeros.
uint32_t checksumOf(const std::vector<uint8_t>& bytes) {
    uint32_t sum = 0;
    for (size_t at = 0; at < bytes.size(); at += 4) {
        uint32_t word = 0;
        for (size_t i = 0; i < 4; ++i) word = word << 8 | (at + i < bytes.size() ? bytes[at + i] : 0);
        sum += word;
    }
    return sum;
}

// Sets head's checkSumAdjustment so that the whole file sums to the
// format's constant. The table's own checksum in the directory leaves the
// field out, as it is counted while the field is still zero.
void adjustChecksum(std::vector<uint8_t>& file) {
    constexpr uint32_t kFileChecksum = 0xB1B0AFBA;
    constexpr size_t kHeaderSize = 12, kRecordSize = 16, kAdjustmentAt = 8;
    const size_t tables = size_t(file[4]) << 8 | file[5];
    for (size_t record = kHeaderSize; record < kHeaderSize + tables * kRecordSize; record += kRecordSize) {
        if (u32At(file, record) != HB_TAG('h', 'e', 'a', 'd')) continue;
        const size_t field = size_t(u32At(file, record + 8)) + kAdjustmentAt;
        for (size_t i = 0; i < 4; ++i) file[field + i] = 0;
        const uint32_t adjustment = kFileChecksum - checksumOf(file);
        for (size_t i = 0; i < 4; ++i) file[field + i] = uint8_t(adjustment >> (24 - 8 * i));
    }
}

}  // namespace

std::vector<uint8_t> assembleSfnt(const std::vector<SfntTable>& tables) {
    const Face builder(hb_face_builder_create(), hb_face_destroy);
    for (const auto& [tag, bytes] : tables) {
        const Blob blob(hb_blob_create(reinterpret_cast<const char*>(bytes.data()), unsigned(bytes.size()),
                                       HB_MEMORY_MODE_READONLY, nullptr, nullptr),
                        hb_blob_destroy);
        if (!hb_face_builder_add_table(builder.get(), hb_tag_from_string(tag.data(), int(tag.size())), blob.get()))
            throw GlyphError(kOutOfMemory);
    }
    const Blob font(hb_face_reference_blob(builder.get()), hb_blob_destroy);
    unsigned size = 0;
    const char* data = hb_blob_get_data(font.get(), &size);
    if (size == 0) throw GlyphError(kOutOfMemory);
    std::vector<uint8_t> file(reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + size);
    adjustChecksum(file);
    return file;
}

}  // namespace glyph
