#pragma once
// Test data built on the fly: fonts laid out as in a TOS image, and
// temporary folders that clean up after themselves.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "font/fontkind.h"
#include "font/glyphs.h"
#include "font/signature.h"

namespace glyph::testsupport {

// A whole font block of `kind` with pseudo-random glyphs whose first bytes
// are the kind's signature. Different seeds give different glyphs.
std::vector<uint8_t> makeFont(const FontKind& kind, uint32_t seed = 1);

// `size` bytes of filler that contains no signature of any kind.
std::vector<uint8_t> makeFiller(size_t size, uint32_t seed = 7);

// The pixel of character c, row r, column x of a font at `offset` in `data`,
// read as a plain bit stream: scan line r starts at offset + r * bytesPerRow,
// and the character's bits follow each other from the most significant bit.
int pixelOf(const std::vector<uint8_t>& data, const FontKind& kind, size_t offset, int c, int r, int x);

// The glyphs of the font of `kind` that `font` holds from its first byte,
// decoded as the viewer decodes them.
TFontSymbols glyphsOf(const FontKind& kind, const std::vector<uint8_t>& font);

// Every kind's signature found byte by byte, ordered by offset, then kind:
// what the fast searches must agree with.
std::vector<SignatureMatch> plainSignatureScan(const std::vector<uint8_t>& data);

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Writes `bytes` to `name` in this folder and returns the full path.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const;

private:
    std::filesystem::path path_;
};

// The bytes of the file; none when it cannot be read.
std::vector<uint8_t> readFile(const std::filesystem::path& path);

// The bytes a gzip file holds, as Debian ships its console fonts; none when
// it cannot be read.
std::vector<uint8_t> readGzipFile(const std::filesystem::path& path);

// The names in `dir`, sorted.
std::vector<std::string> filesIn(const std::filesystem::path& dir);

// The process's current folder, changed for as long as this lives.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& to);
    ~CurrentDirectory();
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    std::filesystem::path saved_;
};

}  // namespace glyph::testsupport
