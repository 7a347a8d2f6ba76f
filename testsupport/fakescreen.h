#pragma once
// A screen for the viewer that remembers everything it was told.

#include <string>
#include <vector>

#include "viewer/viewer.h"
#include "viewer/viewerscreen.h"

namespace glyph::testsupport {

struct FakeScreen : ViewerScreen {
    std::string path;
    int item = 1;
    std::string offsetBox;
    std::string status[2];
    int sheetWidth = 105, sheetHeight = 105;  // the image before any picture
    int sheetsShown = 0;
    int scrolledHome = 0;
    bool previewShown = false;
    std::vector<std::string> messages;

    // What "Show font" hands the viewer from the controls above.
    ShowRequest request() const { return {path, fontKindAt(item), offsetBox}; }

    void setOffsetText(const std::string& text) override { offsetBox = text; }
    void setStatusText(StatusPanel panel, const std::string& text) override { status[panel] = text; }
    void showSheet(const Bitmap& sheet) override {
        sheetWidth = sheet.width();
        sheetHeight = sheet.height();
        ++sheetsShown;
    }
    void scrollSheetHome() override { ++scrolledHome; }
    void showPreview(const Bitmap* preview) override { previewShown = preview != nullptr; }
    void showMessage(const std::string& message) override { messages.push_back(message); }
};

}  // namespace glyph::testsupport
