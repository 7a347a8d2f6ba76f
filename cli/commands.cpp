#include "cli/commands.h"

#include <algorithm>
#include <ostream>

#include "base/hextext.h"
#include "cli/findcommand.h"
#include "cli/glyphtext.h"
#include "font/signature.h"
#include "viewer/fileloader.h"
#include "viewer/fontexport.h"
#include "viewer/messages.h"
#include "viewer/viewer.h"

namespace glyph::cli {

namespace {

// The window's controls as the command line fills them; the first fixed
// message and the status texts are kept for reporting.
class CliScreen : public ViewerScreen {
public:
    explicit CliScreen(const Arguments& arguments)
        : path_(arguments.file),
          item_(static_cast<int>(arguments.kind - kFontKinds.data())),
          offsetText_(arguments.offsetText) {}

    std::string filePathText() const override { return path_; }
    int selectedFontItem() const override { return item_; }
    std::string offsetText() const override { return offsetText_; }
    void setOffsetText(const std::string& text) override { offsetText_ = text; }
    void setStatusText(StatusPanel panel, const std::string& text) override { status_[panel] = text; }
    void showSheet(const Bitmap&) override {}
    void scrollSheetHome() override {}
    void showPreview(const Bitmap*) override {}
    void showMessage(const std::string& message) override { message_ = message; }

    const std::string& message() const { return message_; }
    const std::string& status(StatusPanel panel) const { return status_[panel]; }

private:
    std::string path_;
    int item_;
    std::string offsetText_;
    std::string status_[2];
    std::string message_;
};

// Show, as the window's button does: the file checks, the offset or the
// search, and the first rendering. False after printing the fixed message.
bool showFont(Viewer& viewer, const CliScreen& screen, std::ostream& err) {
    if (viewer.ShowFont()) return true;
    err << screen.message() << '\n';
    printOffsetHint(viewer.data().span(), screen.selectedFontItem(), screen.message(), err);
    return false;
}

}  // namespace

int runScan(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    if (!fileExists(arguments.file)) {
        err << kFileNotFound << '\n';
        return kExitFailed;
    }
    ByteBuffer data;
    loadFile(arguments.file, data);

    for (const SignatureMatch& match : findAllFontSignatures(data.span()))
        out << kFontKinds[match.kind].name << ' ' << offsetHex(match.offset) << '\n';
    return kExitDone;
}

int runSheet(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    CliScreen screen(arguments);
    Viewer viewer(screen);
    if (!showFont(viewer, screen, err)) return kExitFailed;
    if (arguments.scale && *arguments.scale != viewer.scale()) viewer.SetScale(*arguments.scale);
    if (arguments.output) viewer.SaveImageAs(*arguments.output);
    else viewer.SaveImage();
    out << screen.status(kGlyphPanel) << '\n';
    return kExitDone;
}

int runExtract(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    CliScreen screen(arguments);
    Viewer viewer(screen);
    if (!showFont(viewer, screen, err)) return kExitFailed;
    const std::string path = arguments.output ? *arguments.output : fontFileNameFor(viewer, *arguments.format);
    extractFont(viewer, *arguments.format, path);
    out << "Saved as: " << path << '\n';
    return kExitDone;
}

int runText(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    CliScreen screen(arguments);
    Viewer viewer(screen);
    if (!showFont(viewer, screen, err)) return kExitFailed;
    printGlyphs(viewer.symbols(), arguments.chars, out);
    return kExitDone;
}

}  // namespace glyph::cli
