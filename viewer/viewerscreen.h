#pragma once
// What the viewer shows, on whatever shows it: the window, or the command
// line. The viewer reads nothing back; its commands are given their inputs.

#include <string>

#include "render/bitmap.h"

namespace glyph {

enum StatusPanel { kOffsetPanel = 0, kGlyphPanel = 1 };

class ViewerScreen {
public:
    virtual ~ViewerScreen() = default;

    virtual void setOffsetText(const std::string& text) = 0;
    virtual void setStatusText(StatusPanel panel, const std::string& text) = 0;

    // The new sheet: its picture, the image's size and the scroll ranges.
    // `sheet` lives in the viewer and may be read until the next call.
    virtual void showSheet(const Bitmap& sheet) = 0;
    // Back to the sheet's top-left corner.
    virtual void scrollSheetHome() = 0;
    // The enlarged glyph, alive until the next call; nullptr removes the
    // picture and keeps the width.
    virtual void showPreview(const Bitmap* preview) = 0;

    // One of the fixed messages, in the error box.
    virtual void showMessage(const std::string& message) = 0;
};

}  // namespace glyph
