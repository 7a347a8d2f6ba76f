#include "fuzzsupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/errors.h"
#include "testsupport/testfiles.h"

namespace glyph::fuzz {

void FuzzScreen::showMessage(const std::string& message) {
    requireProgramText(message);
    FakeScreen::showMessage(message);
}

void requireProgramText(const std::string& text) {
    if (isProgramText(text)) return;
    std::fprintf(stderr, "not a text of the program: \"%s\"\n", text.c_str());
    std::abort();
}

const std::string& scratchFolder() {
    static const testsupport::TempDir folder;
    static const std::string path = folder.path().string();
    return path;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
}

}  // namespace glyph::fuzz
