#pragma once
// A TOS-like image holding one font of each kind, and the listing of a
// folder, for the tests that run the command line.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "font/fontkind.h"
#include "testsupport/testfiles.h"

namespace glyph::testsupport {

// Filler, an 8x8 font at 1A2, an 8x16 font, a 6x6 font and a 16x32 font.
struct Image {
    std::vector<uint8_t> bytes;
    std::vector<size_t> fontAt;  // per kind, in list order
};

inline Image makeImage() {
    Image image{makeFiller(0x1A2), std::vector<size_t>(kFontKinds.size())};
    for (size_t kind : {size_t{1}, size_t{2}, size_t{0}, size_t{3}}) {
        image.fontAt[kind] = image.bytes.size();
        const std::vector<uint8_t> font = makeFont(kFontKinds[kind], 40 + uint32_t(kind));
        image.bytes.insert(image.bytes.end(), font.begin(), font.end());
        const std::vector<uint8_t> gap = makeFiller(100 + kind, uint32_t(kind));
        image.bytes.insert(image.bytes.end(), gap.begin(), gap.end());
    }
    return image;
}

// The names in `dir`, sorted.
inline std::vector<std::string> filesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace glyph::testsupport
