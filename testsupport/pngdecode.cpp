/*
 * Turns the bytes of a PNG file into pixels in stages: the file is cut into chunks, the IDAT data
 * is joined and inflated, and each line's filter is undone against the line above. Each stage
 * checks its input before the next one relies on it, and a fault leaves through fail() as an
 * exception, so a returned picture is complete. The intermediate results stay in DecodedPng beside
 * the pixels.
 */
#include "testsupport/pngdecode.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace glyph::testsupport {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kBytesPerPixel = 3;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("PNG: " + what); }

// Predicts a byte from its three neighbours: the one closest to left + up - upLeft wins. With left
// 10, up 20 and upLeft 12 the estimate is 18, the distances are 8, 2 and 6, and up is returned.
// Ties go to left, then up; the PNG standard fixes that order, and another one would decode wrong
// pixels.
uint8_t paeth(int left, int up, int upLeft) {
    int estimate = left + up - upLeft;
    int toLeft = std::abs(estimate - left);
    int toUp = std::abs(estimate - up);
    int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<uint8_t>(left);
    if (toUp <= toUpLeft) return static_cast<uint8_t>(up);
    return static_cast<uint8_t>(upLeft);
}

// Undoes one line's filter in place; `previous` is the line above, already
// unfiltered, or zeros for the first line.
void unfilter(uint8_t type, uint8_t* line, const uint8_t* previous, size_t size) {
    // Must run left to right: line[i - 3] has to be restored already when it serves as the left
    // neighbour. The first pixel has no neighbour on the left, so zeros stand in for it.
    for (size_t i = 0; i < size; ++i) {
        int left = i >= kBytesPerPixel ? line[i - kBytesPerPixel] : 0;
        int up = previous[i];
        int upLeft = i >= kBytesPerPixel ? previous[i - kBytesPerPixel] : 0;
        int predictor = 0;
        switch (type) {
            case 0: predictor = 0; break;
            case 1: predictor = left; break;
            case 2: predictor = up; break;
            // The sum is taken in int, so 255 + 255 is halved to 255 instead of wrapping first.
            case 3: predictor = (left + up) / 2; break;
            case 4: predictor = paeth(left, up, upLeft); break;
            default: fail("unknown filter type " + std::to_string(type));
        }
        // The addition wraps modulo 256, as the filter did when subtracting: 250 + 10 gives 4.
        line[i] = static_cast<uint8_t>(line[i] + predictor);
    }
}

}  // namespace

uint32_t readU32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

std::vector<PngChunk> readPngChunks(const std::vector<uint8_t>& file) {
    if (file.size() < sizeof kSignature || !std::equal(kSignature, kSignature + 8, file.begin()))
        fail("bad signature");
    std::vector<PngChunk> chunks;
    size_t at = sizeof kSignature;
    while (at < file.size()) {
        // Length, type and CRC take 12 bytes even when a chunk has no data. Testing this first
        // also keeps the subtraction in the length check below from wrapping around.
        if (file.size() - at < 12) fail("truncated chunk head");
        uint32_t length = readU32(&file[at]);
        if (length > 0x7FFFFFFFu || file.size() - at - 12 < length) fail("truncated chunk");
        const uint8_t* typeAndData = &file[at + 4];
        uint32_t stored = readU32(typeAndData + 4 + length);
        // The CRC covers the type and the data but not the length field, hence 4 + length bytes
        // from the type on.
        if (static_cast<uint32_t>(crc32_z(0, typeAndData, 4 + length)) != stored)
            fail("CRC mismatch in chunk " + std::to_string(chunks.size()));
        chunks.push_back({std::string(typeAndData, typeAndData + 4),
                          std::vector<uint8_t>(typeAndData + 4, typeAndData + 4 + length)});
        at += 12 + length;
    }
    return chunks;
}

std::vector<uint8_t> inflateZlib(const std::vector<uint8_t>& stream) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) fail("inflateInit failed");
    std::vector<uint8_t> out;
    uint8_t buffer[1 << 16];
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    int result;
    // Inflates one buffer at a time until zlib reports the end of the stream. A stream that is cut
    // short cannot loop forever: once the input is used up, inflate makes no progress and returns
    // Z_BUF_ERROR, which fails here.
    do {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) {
            inflateEnd(&z);
            fail(std::string("inflate: ") + zError(result));
        }
        out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    } while (result != Z_STREAM_END);
    size_t left = z.avail_in;
    inflateEnd(&z);
    if (left != 0) fail("data after the end of the zlib stream");
    return out;
}

DecodedPng decodePng(const std::vector<uint8_t>& file) {
    DecodedPng png;
    png.chunks = readPngChunks(file);
    const auto& chunks = png.chunks;
    if (chunks.empty() || chunks.front().type != "IHDR" || chunks.front().data.size() != 13)
        fail("IHDR must come first, with 13 bytes");
    if (chunks.back().type != "IEND" || !chunks.back().data.empty()) fail("IEND must end the file, empty");

    const uint8_t* ihdr = chunks.front().data.data();
    PngHeader& header = png.header;
    header = {readU32(ihdr), readU32(ihdr + 4), ihdr[8], ihdr[9], ihdr[10], ihdr[11], ihdr[12]};
    if (header.width == 0 || header.height == 0) fail("empty picture");
    if (header.bitDepth != 8 || header.colourType != 2 || header.compression != 0 || header.filter != 0 ||
        header.interlace != 0)
        fail("only 8-bit truecolour without interlacing is read");

    bool seenIdat = false;
    bool idatEnded = false;
    for (const PngChunk& chunk : chunks) {
        if (chunk.type == "IDAT") {
            if (idatEnded) fail("IDAT chunks are not consecutive");
            seenIdat = true;
            png.zlibStream.insert(png.zlibStream.end(), chunk.data.begin(), chunk.data.end());
        } else if (seenIdat) {
            // Any other chunk after the first IDAT closes the run, so a later IDAT is refused
            // above.
            idatEnded = true;
        }
    }
    if (!seenIdat) fail("no IDAT");

    png.scanlines = inflateZlib(png.zlibStream);
    const size_t stride = size_t{header.width} * kBytesPerPixel;
    // Each line carries one filter byte before its pixels: a 2 by 3 picture has a stride of 6 and
    // needs exactly 3 * 7 = 21 bytes. The loop below indexes without further checks because of
    // this test.
    if (png.scanlines.size() != size_t{header.height} * (1 + stride))
        fail("image data of " + std::to_string(png.scanlines.size()) + " bytes does not fit the size");

    png.pixels.resize(size_t{header.height} * stride);
    const std::vector<uint8_t> zeros(stride, 0);
    for (size_t y = 0; y < header.height; ++y) {
        const uint8_t* source = &png.scanlines[y * (1 + stride)];
        uint8_t* line = &png.pixels[y * stride];
        std::copy(source + 1, source + 1 + stride, line);
        png.filterTypes.push_back(source[0]);
        // From the second line on, line - stride is the row just finished in png.pixels, which is
        // why the rows are done from top to bottom.
        unfilter(source[0], line, y == 0 ? zeros.data() : line - stride, stride);
    }
    return png;
}

}  // namespace glyph::testsupport
