#include "viewer/viewer.h"

#include <algorithm>

#include "base/checked.h"
#include "base/hextext.h"
#include "font/fontkind.h"
#include "font/signature.h"
#include "formats/filenames.h"
#include "formats/png/pngwriter.h"
#include "io/atomicfile.h"
#include "io/fileloader.h"
#include "render/fontsheet.h"
#include "render/preview.h"

namespace glyph {

bool Viewer::ShowFont(const ShowRequest& request) {
    DrawPending();
    if (!fileExists(request.filePath)) {
        screen_.showMessage(kFileNotFound);
        return false;
    }
    if (!request.kind) {
        screen_.showMessage(kChooseFontSize);
        return false;
    }
    FFontHeight = request.kind->layout.height;

    LoadData(request.filePath);
    if (!takeOffset(request.offsetText)) return false;

    FScale = kind().look.initialScale;
    ClearPreview();
    DrawFont();
    screen_.scrollSheetHome();
    return true;
}

bool Viewer::takeOffset(const std::string& offsetText) {
    const std::string_view offsetHexText = trimControls(offsetText);
    if (!offsetHexText.empty()) {
        std::optional<int32_t> typed = parseHexOffset(offsetHexText);
        if (!typed) {
            screen_.showMessage(kWrongHexOffset);
            return false;
        }
        FOffset = *typed;
        return true;
    }

    const int32_t found = FindSignature(FData.span(), kind().signature, 0);
    if (found < 0) {
        screen_.showMessage(kind().onlyInTos3 ? kOnlyInTos3 : kSignatureNotFound);
        return false;
    }
    FOffset = found;
    screen_.setOffsetText(offsetHex(FOffset));
    return true;
}

void Viewer::LoadData(const std::string& path) { loadFile(path, FData, &FInputFile); }

void Viewer::ResetOffset() {
    screen_.setOffsetText("");
    FOffset = 0;
    screen_.setStatusText(kOffsetPanel, "");
}

void Viewer::ClearPreview() {
    screen_.showPreview(nullptr);
    screen_.setStatusText(kGlyphPanel, "");
}

void Viewer::FileChanged() {
    DrawPending();
    ResetOffset();
    ClearPreview();
    FData = ByteBuffer();
}

void Viewer::FontTypeChanged() {
    DrawPending();
    ResetOffset();
    ClearPreview();
}

namespace {

// `value` + `delta`, raised to `least`; nothing when the sum overflows.
std::optional<int32_t> stepped(int32_t value, int32_t delta, int32_t least) {
    int32_t sum;
    if (__builtin_add_overflow(value, delta, &sum)) return std::nullopt;
    return std::max(sum, least);
}

}  // namespace

void Viewer::ChangeOffset(int32_t delta) {
    const std::optional<int32_t> offset = stepped(FOffset, delta, 0);
    beforeStep(offset && sheetDrawable(kind().layout, *offset, FScale));
    FOffset = std::max(checkedAdd(FOffset, delta), 0);
    screen_.setOffsetText(offsetHex(FOffset));
    ClearPreview();
    DrawFont();
}

void Viewer::ChangeScale(int32_t delta) {
    const std::optional<int32_t> scale = stepped(FScale, delta, 1);
    beforeStep(scale && sheetDrawable(kind().layout, FOffset, *scale));
    SetScale(checkedAdd(FScale, delta));
}

void Viewer::SetScale(int32_t scale) {
    FScale = std::max(scale, 1);
    ClearPreview();
    DrawFont();
}

void Viewer::setDrawingDeferred(bool deferred) { drawingDeferred_ = deferred; }

void Viewer::beforeStep(bool drawingWillSucceed) {
    // A step that will fail finds the sheet its predecessors drew, as it
    // would had each of them drawn at once.
    if (!drawingDeferred_ || !drawingWillSucceed) DrawPending();
}

void Viewer::DrawPending() {
    if (drawingPending_) drawNow();
}

void Viewer::DrawFont() {
    if (drawingDeferred_ && sheetDrawable(kind().layout, FOffset, FScale)) {
        drawingPending_ = true;
        return;
    }
    drawNow();
}

void Viewer::drawNow() {
    drawingPending_ = false;
    const uint8_t* shownPixels = FSheet.data();
    try {
        glyph::DrawFont(kind().layout, FOffset, FScale, FData.span(), FSymbols, FSheet);
    } catch (...) {
        // Only a failure to get memory for a picture of a new size loses the
        // old one; the screen must then stop showing it.
        if (FSheet.data() != shownPixels) screen_.showSheet(FSheet);
        throw;
    }
    sheetFontHeight_ = FFontHeight;
    sheetOffset_ = FOffset;
    screen_.showSheet(FSheet);
    screen_.setStatusText(kOffsetPanel, offsetStatusText(FOffset));
}

void Viewer::PickGlyph(int32_t x, int32_t y) {
    DrawPending();
    std::optional<int32_t> index = glyphAt(kind().layout, FScale, x, y);
    if (!index) return;
    DrawPreview(*index);
    screen_.setStatusText(kGlyphPanel, glyphStatusText(*index));
}

void Viewer::DrawPreview(int32_t index) {
    std::optional<Bitmap> preview = glyph::DrawPreview(kind().layout, FSymbols, index);
    if (!preview) return;
    FPreview = std::move(*preview);
    screen_.showPreview(&FPreview);
}

std::string Viewer::SaveImage() {
    DrawPending();
    return SaveImageAs(sheetFileName(sheetFontHeight_, sheetOffset_));
}

std::string Viewer::SaveImageAs(const std::string& path) {
    DrawPending();
    // No PNG can hold a picture without pixels.
    if (FSheet.empty()) throw GlyphError(kEmptySheet);
    saveFileAtomically(path, [this](const ByteSink& sink) { writePng(FSheet, sink); }, FInputFile);
    screen_.setStatusText(kGlyphPanel, savedAsText(path));
    return path;
}

}  // namespace glyph
