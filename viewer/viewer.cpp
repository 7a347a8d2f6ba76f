#include "viewer/viewer.h"

#include <algorithm>

#include "base/checked.h"
#include "base/hextext.h"
#include "export/atomicfile.h"
#include "export/filenames.h"
#include "export/pngwriter.h"
#include "font/fontkind.h"
#include "font/signature.h"
#include "render/preview.h"
#include "viewer/fileloader.h"
#include "viewer/messages.h"

namespace glyph {

bool Viewer::ShowFont() {
    const std::string fileName = screen_.filePathText();
    if (!fileExists(fileName)) {
        screen_.showMessage(kFileNotFound);
        return false;
    }

    const int item = screen_.selectedFontItem();
    if (item < 0 || item >= static_cast<int>(kFontKinds.size())) {
        screen_.showMessage(kChooseFontSize);
        return false;
    }
    FFontHeight = kFontKinds[static_cast<size_t>(item)].height;

    LoadData();
    if (!takeOffset()) return false;

    FScale = fontKindByHeight(FFontHeight)->initialScale;
    ClearPreview();
    DrawFont();
    screen_.scrollSheetHome();
    return true;
}

bool Viewer::takeOffset() {
    const std::string boxText = screen_.offsetText();
    const std::string_view offsetHexText = trimControls(boxText);

    if (!offsetHexText.empty()) {
        std::optional<int32_t> typed = parseHexOffset(offsetHexText);
        if (!typed) {
            screen_.showMessage(kWrongHexOffset);
            return false;
        }
        FOffset = *typed;
        return true;
    }

    const int32_t found = FindSignature(FData.span(), GetSignatureBySize(FFontHeight), 0);
    if (found < 0) {
        screen_.showMessage(FFontHeight == 32 ? kOnlyInTos3 : kSignatureNotFound);
        return false;
    }
    FOffset = found;
    screen_.setOffsetText(offsetHex(FOffset));
    return true;
}

void Viewer::LoadData() { loadFile(screen_.filePathText(), FData, &FInputFile); }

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
    ResetOffset();
    ClearPreview();
    FData = ByteBuffer();
}

void Viewer::FontTypeChanged() {
    ResetOffset();
    ClearPreview();
}

void Viewer::ChangeOffset(int32_t delta) {
    FOffset = std::max(checkedAdd(FOffset, delta), 0);
    screen_.setOffsetText(offsetHex(FOffset));
    ClearPreview();
    DrawFont();
}

void Viewer::ChangeScale(int32_t delta) { SetScale(checkedAdd(FScale, delta)); }

void Viewer::SetScale(int32_t scale) {
    FScale = std::max(scale, 1);
    ClearPreview();
    DrawFont();
}

void Viewer::DrawFont() {
    Bitmap sheet = glyph::DrawFont(FFontHeight, FOffset, FScale, FData.span(), FSymbols);
    FSheet = std::move(sheet);
    screen_.showSheet(FSheet);
    screen_.setStatusText(kOffsetPanel, "Offset: 0x" + offsetHex(FOffset));
}

void Viewer::PickGlyph(int32_t x, int32_t y) {
    std::optional<int32_t> index = glyphAt(FFontHeight, FScale, x, y);
    if (!index) return;
    DrawPreview(*index);
    screen_.setStatusText(kGlyphPanel, "Char: " + std::to_string(*index) + " (0x" + hexText(*index, 2) + ")");
}

void Viewer::DrawPreview(int32_t index) {
    std::optional<Bitmap> preview = glyph::DrawPreview(FFontHeight, FSymbols, index);
    if (!preview) return;
    FPreview = std::move(*preview);
    screen_.showPreview(&FPreview);
}

void Viewer::SaveImage() { SaveImageAs(sheetFileName(FFontHeight, FOffset)); }

void Viewer::SaveImageAs(const std::string& path) {
    // No PNG can hold a picture without pixels.
    if (FSheet.empty()) throw GlyphError(kEmptySheet);
    saveFileAtomically(path, [this](const ByteSink& sink) { writePng(FSheet, sink); }, FInputFile);
    screen_.setStatusText(kGlyphPanel, "Saved as: " + path);
}

}  // namespace glyph
