#pragma once
// A small PNG reader for the tests. It checks what a viewer would check (the
// signature, every chunk's CRC, the zlib stream's checksum) and undoes all
// five filters; it reads 8-bit truecolour pictures without interlacing, the
// only kind the program writes. Every fault is a std::runtime_error.

#include <cstdint>
#include <string>
#include <vector>

namespace glyph::testsupport {

struct PngChunk {
    std::string type;
    std::vector<uint8_t> data;
};

struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    uint8_t colourType = 0;
    uint8_t compression = 0;
    uint8_t filter = 0;
    uint8_t interlace = 0;
};

struct DecodedPng {
    std::vector<PngChunk> chunks;
    PngHeader header;
    std::vector<uint8_t> zlibStream;   // the IDAT data joined
    std::vector<uint8_t> scanlines;    // inflated: per line a filter byte, then the filtered bytes
    std::vector<uint8_t> filterTypes;  // one per line
    std::vector<uint8_t> pixels;       // RGB, rows packed top first
};

uint32_t readU32(const uint8_t* bytes);

// The chunks in file order, each CRC verified; the file must end with the
// last chunk.
std::vector<PngChunk> readPngChunks(const std::vector<uint8_t>& file);

// One complete zlib stream, with nothing after it.
std::vector<uint8_t> inflateZlib(const std::vector<uint8_t>& stream);

// IHDR first, IDAT chunks consecutive, IEND last and empty.
DecodedPng decodePng(const std::vector<uint8_t>& file);

}  // namespace glyph::testsupport
