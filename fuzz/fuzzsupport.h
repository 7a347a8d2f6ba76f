#pragma once
// What the fuzz targets share beyond the test support: a screen that checks
// its messages, the check that a failure speaks one of the program's own
// texts, and a scratch folder.

#include <string>

#include "testsupport/fakescreen.h"

namespace glyph::fuzz {

// The tests' screen, whose every message must be one of the program's fixed
// messages.
class FuzzScreen : public testsupport::FakeScreen {
public:
    void showMessage(const std::string& message) override;
};

// Aborts, which the fuzzer reports as a finding, unless `text` is one of the
// program's error texts or fixed messages.
void requireProgramText(const std::string& text);

// A folder for the run's files, made once, removed at exit.
const std::string& scratchFolder();

// Replaces the file `path` with `size` bytes from `data`.
void writeFile(const std::string& path, const uint8_t* data, size_t size);

}  // namespace glyph::fuzz
