#pragma once
// Compressed streams that may start anywhere inside other bytes: a kernel's
// payload, a firmware volume's sections, a save state's blocks. Each format
// is one file that says how its header looks and how its stream is undone,
// by the library made for it; streamformats.cpp lists them.
//
// A header found by chance in code or text is no stream: the search opens
// only what starts to decode (streamHeldAt), and what decodes at all is
// searched as far as it decodes cleanly.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "containers/inputstream.h"

namespace glyph {

// What a trial decoding must show, after a header that holds, for the
// bytes to be a stream: chance bytes after a header often decode for a
// while, as a copy of a few bytes repeated or bytes that read as literals.
enum class StreamProof : uint8_t {
    None,           // no header of the format
    HeaderChecked,  // the header carries a check of its own (a checksum, a magic number of four bytes or more): no failure
    FirstKiB,       // its first KiB or more decodes without a failure (a Huffman table read, an LZMA range coder)
    WholeStream,    // it decodes to its end, its checksum true (deflate data that starts as literals or stored bytes)
};

// How a trial decoding of a stream's first bytes stopped, and the bytes
// of content it gave.
struct StreamTrial {
    enum class Stop : uint8_t {
        Ended,   // the stream ended, its checks true
        RanOut,  // the bytes given ran out first
        Failed,  // the bytes are not what the format allows
        Enough,  // kTrialContent bytes came out
    } stop;
    int64_t content;
};
// Content that comes out of a trial this far without a failure is a
// stream's: chance bytes cannot give as much.
inline constexpr int64_t kTrialContent = int64_t{1} << 20;

struct StreamFormat {
    std::string_view name;  // as notes name it: "gzip", "lzma"
    // Whether `bytes`, up to kStreamTrialBytes from where the stream would
    // start (fewer where the content ends), start with the format's header,
    // and what the rest must show. Cheap: every offset whose first two
    // bytes are a mark of the format is asked.
    StreamProof (*header)(std::span<const uint8_t> bytes);
    // The stream's content, decoded from `compressed` up to the stream's
    // end; bytes after it are not read as the stream's. Throws
    // StreamDecodeError where the stream cannot be decoded on.
    std::unique_ptr<InputStream> (*decoder)(InputStream& compressed);
    // The trial of the first look, where chance headers are many: the
    // decoder's work without its buffers and failures as exceptions. None:
    // the trial goes through `decoder`.
    StreamTrial (*trial)(std::span<const uint8_t> bytes) = nullptr;
};

// The first two bytes of some format's header, at the stream's first byte.
using StreamMark = std::array<uint8_t, 2>;
inline constexpr std::array<StreamMark, 11> kStreamMarks{{
    {0x1F, 0x8B},                                              // gzip
    {0x78, 0x01}, {0x78, 0x5E}, {0x78, 0x9C}, {0x78, 0xDA},    // zlib, each compression level
    {0xFD, 0x37},                                              // xz
    {0x5D, 0x00},                                              // lzma "alone": lc=3 lp=0 pb=2, every encoder's default
    {0x28, 0xB5},                                              // zstd
    {0x42, 0x5A},                                              // bzip2 "BZ"
    {0x04, 0x22},                                              // lz4 frame
    {0x02, 0x21},                                              // lz4 legacy frame (the Linux kernel's)
}};

// The bytes a trial decoding reads before it decides (streamHeldAt).
inline constexpr size_t kStreamTrialBytes = size_t{4} << 10;
// Content shorter than this holds no font: such a stream is not opened.
inline constexpr int64_t kSmallestStreamContent = 64;

// Whether a stream after `before`, the four bytes in front of it, is a PNG
// image's rows: its zlib stream lies split among IDAT chunks, whose seams
// read as damage, and rows that start with a filter byte hold no font.
inline bool pngRowsAfter(std::span<const uint8_t> before) {
    return before.size() == 4 && before[0] == 'I' && before[1] == 'D' && before[2] == 'A' && before[3] == 'T';
}

// Every format, in the order a header is tried.
std::span<const StreamFormat* const> streamFormats();

// The format of the stream that starts `bytes` (the first kStreamTrialBytes
// or fewer from there), if one does: its header holds, and what follows
// shows its StreamProof; a stream that decodes to its end always does. A
// stream with less than kSmallestStreamContent bytes of content holds no
// font and is none.
const StreamFormat* streamHeldAt(std::span<const uint8_t> bytes);

// Whether `bytes` hold the stream they start with as far as it decodes, or
// to `most` bytes of its content: it ends, fails or gives that much before
// they run out.
bool streamEndsWithin(std::span<const uint8_t> bytes, int64_t most);

}  // namespace glyph
