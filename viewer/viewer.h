#pragma once
// The document behind the window: the file's bytes, the font kind, the
// font's offset and the sheet's magnification, and the commands that change
// them. Failures are GlyphErrors that end the command where they happen,
// leaving every earlier change in place; fixed messages go to the screen.

#include <cstdint>
#include <optional>
#include <string>

#include "base/fileidentity.h"
#include "font/fontkind.h"
#include "font/glyphs.h"
#include "io/bytebuffer.h"
#include "render/bitmap.h"
#include "viewer/viewerscreen.h"

namespace glyph {

// What the Show command is given: the controls' contents at the moment.
struct ShowRequest {
    std::string filePath;
    const FontKind* kind;    // the chosen kind; nullptr when none is chosen
    std::string offsetText;  // hexadecimal, or blank to find the signature
};

class Viewer {
public:
    explicit Viewer(ViewerScreen& screen) : screen_(screen) {}

    // The Show command on what the controls hold when it is given. Returns
    // false when it ended with a fixed message.
    bool ShowFont(const ShowRequest& request);
    // The file `path`, read whole into FData.
    void LoadData(const std::string& path);

    void ResetOffset();
    void ClearPreview();
    void FileChanged();
    // The user chose another kind in the font size list.
    void FontTypeChanged();

    // Stepping: the offset stops at 0, the scale at 1; both redraw the sheet.
    void ChangeOffset(int32_t delta);
    void ChangeScale(int32_t delta);
    // Redraws at `scale` (at least 1), as if stepped there.
    void SetScale(int32_t scale);

    // Renders the sheet from the current state and puts it on the screen.
    void DrawFont();

    // Holding a key down: while deferred, a step whose drawing cannot fail
    // changes the state and leaves the drawing pending, so that a burst of
    // steps draws once. Every other command draws what is pending first, so
    // no one sees the difference but the clock.
    void setDrawingDeferred(bool deferred);
    bool drawingPending() const { return drawingPending_; }
    void DrawPending();

    // A press at sheet pixel (x, y): the glyph under it goes into the preview
    // and its code into the glyph panel.
    void PickGlyph(int32_t x, int32_t y);
    // Glyph `index` of the last rendering, enlarged, into the preview.
    void DrawPreview(int32_t index);

    // Writes the sheet on display as "font_<height>_<offset>.png" in the
    // current directory, or as `path`; the name goes into the glyph panel.
    // The name carries the kind and offset the sheet was drawn from, which
    // the state no longer shows after a reset or a failed rendering.
    // The file that was read is never written: that save fails.
    // Both return the name written, as the glyph panel shows it.
    std::string SaveImage();
    std::string SaveImageAs(const std::string& path);

    int32_t fontHeight() const { return FFontHeight; }
    int32_t offset() const { return FOffset; }
    int32_t scale() const { return FScale; }
    const ByteBuffer& data() const { return FData; }
    const TFontSymbols& symbols() const { return FSymbols; }
    const Bitmap& sheet() const { return FSheet; }
    // The file last read for display, which no save may replace.
    const std::optional<FileIdentity>& inputFile() const { return FInputFile; }

private:
    // The kind FFontHeight names; before the first display, the kind of none.
    const FontKind& kind() const { return fontKindOf(FFontHeight); }
    void beforeStep(bool drawingWillSucceed);
    void drawNow();

    // The font's offset for Show: the one typed, or where the kind's
    // signature first occurs (then written into the offset box). False after
    // a fixed message.
    bool takeOffset(const std::string& offsetText);

    ViewerScreen& screen_;
    int32_t FFontHeight = 0;
    int32_t FOffset = 0;
    int32_t FScale = 0;
    ByteBuffer FData;
    // Kept when the path changes: the sheet on display still comes from it.
    std::optional<FileIdentity> FInputFile;
    TFontSymbols FSymbols;
    Bitmap FSheet;    // the picture on display; empty until the first rendering
    int32_t sheetFontHeight_ = 0;  // what FSheet was drawn from
    int32_t sheetOffset_ = 0;
    bool drawingDeferred_ = false;
    bool drawingPending_ = false;
    Bitmap FPreview;  // the enlarged glyph on display
};

}  // namespace glyph
