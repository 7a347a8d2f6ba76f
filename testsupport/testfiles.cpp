/*
 * Builds fonts and filler from seeds, reads pixels and finds signatures the slow, direct way, and
 * manages temporary folders and files. makeFont and makeFiller draw their bytes from the same
 * generator, so equal arguments give equal data on every run. pixelOf and plainSignatureScan work
 * straight on the bytes, while glyphsOf goes through readGlyphs, which lets a test compare the
 * two. TempDir and CurrentDirectory tie their cleanup to scope.
 */
#include "testsupport/testfiles.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "font/signature.h"

namespace glyph::testsupport {

// The state wraps modulo 2^32, and the top byte is returned because the low bits of such a
// generator repeat after short cycles.
static uint32_t nextRandom(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 24;
}

std::vector<uint8_t> makeFont(const FontKind& kind, uint32_t seed) {
    std::vector<uint8_t> font(static_cast<size_t>(kind.layout.height) * static_cast<size_t>(kind.layout.bytesPerRow));
    uint32_t state = seed;
    for (uint8_t& byte : font) byte = static_cast<uint8_t>(nextRandom(state));
    // Written last, over the random bytes; the block must be at least as long as the signature, or
    // the copy would run past its end.
    std::vector<uint8_t> signature = GetSignatureBySize(kind.layout.height);
    std::copy(signature.begin(), signature.end(), font.begin());
    return font;
}

TFontSymbols glyphsOf(const FontKind& kind, const std::vector<uint8_t>& font) {
    TFontSymbols symbols;
    readGlyphs(kind.layout, 0, font, symbols);
    return symbols;
}

std::vector<uint8_t> makeFiller(size_t size, uint32_t seed) {
    // Bytes from 0x40 upwards: every signature starts with 00, so none can occur.
    std::vector<uint8_t> filler(size);
    uint32_t state = seed;
    for (uint8_t& byte : filler) byte = static_cast<uint8_t>(0x40 + nextRandom(state) % 0xC0);
    return filler;
}

int pixelOf(const std::vector<uint8_t>& data, const FontKind& kind, size_t offset, int c, int r, int x) {
    // With width 6, character 3 and column 2 give bit 20: byte 2 of the row, mask 0x08.
    size_t bit = static_cast<size_t>(c * kind.layout.width + x);
    size_t index = offset + static_cast<size_t>(r * kind.layout.bytesPerRow) + bit / 8;
    // A font cut off by the end of the data reads as blank there.
    if (index >= data.size()) return 0;
    return (data[index] & (0x80 >> (bit % 8))) ? 1 : 0;
}

std::vector<SignatureMatch> plainSignatureScan(const std::vector<uint8_t>& data) {
    std::vector<SignatureMatch> matches;
    for (size_t kind = 0; kind < kFontKinds.size(); ++kind) {
        const std::vector<uint8_t> signature = GetSignatureBySize(kFontKinds[kind].layout.height);
        // Adding on the left avoids a subtraction that would wrap around when the data is shorter
        // than the signature.
        for (size_t at = 0; at + signature.size() <= data.size(); ++at)
            if (std::equal(signature.begin(), signature.end(), data.begin() + long(at)))
                matches.push_back({int32_t(at), kind});
    }
    // Matches were gathered kind by kind, so their offsets are not yet in order.
    std::sort(matches.begin(), matches.end());
    return matches;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "glyphoscope-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so afterwards the pattern holds the real folder name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Undo any permission games a test played before removing. Links are
    // left alone: changing one's mode would change what it leads to, which
    // may be /dev/null.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
        if (!entry.is_symlink(ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    // The walk above yields only what lies below the folder, and entries cannot be removed from a
    // folder without write permission.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also shows here, since writing does not clear the stream's error state.
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return file.string();
}

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> readGzipFile(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) return bytes;
    uint8_t buffer[1 << 14];
    // gzread returns 0 at the end and -1 on an error; either ends the loop.
    for (int got; (got = gzread(file, buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + got);
    gzclose(file);
    return bytes;
}

std::vector<std::string> filesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The old folder is saved before the change; nested objects must end in reverse order to restore
// it.
CurrentDirectory::CurrentDirectory(const std::filesystem::path& to) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(to);
}

CurrentDirectory::~CurrentDirectory() { std::filesystem::current_path(saved_); }

}  // namespace glyph::testsupport
