#pragma once
// What the fuzz targets share: a screen that only remembers, the check that
// a failure speaks one of the program's own texts, and a scratch folder.

#include <string>

#include "viewer/viewer.h"
#include "viewer/viewerscreen.h"

namespace glyph::fuzz {

// The window's controls and what the viewer shows in them.
class FuzzScreen : public ViewerScreen {
public:
    std::string path;
    int item = 1;
    std::string offsetBox;

    // What "Show font" hands the viewer from the controls.
    ShowRequest request() const { return {path, fontKindAt(item), offsetBox}; }

    void setOffsetText(const std::string& text) override { offsetBox = text; }
    void setStatusText(StatusPanel, const std::string&) override {}
    void showSheet(const Bitmap&) override {}
    void scrollSheetHome() override {}
    void showPreview(const Bitmap*) override {}
    // Every message must be one of the program's fixed messages.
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
