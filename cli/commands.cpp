#include "cli/commands.h"

#include <algorithm>
#include <ostream>

#include "base/hextext.h"
#include "base/printable.h"
#include "base/texts.h"
#include "cli/findcommand.h"
#include "cli/glyphtext.h"
#include "font/signature.h"
#include "viewer/fileloader.h"
#include "viewer/fontexport.h"
#include "viewer/viewer.h"

namespace glyph::cli {

namespace {

// The command line shows nothing of the viewer's pictures and panels; it
// keeps the fixed message a command ended with, to print it.
class MessageScreen : public ViewerScreen {
public:
    void setOffsetText(const std::string&) override {}
    void setStatusText(StatusPanel, const std::string&) override {}
    void showSheet(const Bitmap&) override {}
    void scrollSheetHome() override {}
    void showPreview(const Bitmap*) override {}
    void showMessage(const std::string& message) override { message_ = message; }

    const std::string& message() const { return message_; }

private:
    std::string message_;
};

// A viewer with the font the arguments name on display, as after the
// window's "Show font"; prints the fixed message when there is none.
class ShownFont {
public:
    ShownFont(const Arguments& arguments, std::ostream& err) {
        shown_ = viewer_.ShowFont({arguments.file, arguments.kind, arguments.offsetText});
        if (shown_) return;
        printLine(err, screen_.message());
        printOffsetHint(viewer_.data().span(), *arguments.kind, screen_.message(), err);
    }
    explicit operator bool() const { return shown_; }
    Viewer& viewer() { return viewer_; }

private:
    MessageScreen screen_;
    Viewer viewer_{screen_};
    bool shown_ = false;
};

}  // namespace

void printLine(std::ostream& stream, std::string_view text) { stream << escapeControls(text) << '\n'; }

int runScan(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    if (!fileExists(arguments.file)) {
        printLine(err, kFileNotFound);
        return kExitFailed;
    }
    ByteBuffer data;
    loadFile(arguments.file, data);

    // Each match is printed as it is found; a failed output ends the search.
    forEachFontSignature(data.span(), [&out](const SignatureMatch& match) {
        out << kFontKinds[match.kind].name << ' ' << offsetHex(match.offset) << '\n';
        return out.good();
    });
    return kExitDone;
}

int runSheet(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    ShownFont shown(arguments, err);
    if (!shown) return kExitFailed;
    Viewer& viewer = shown.viewer();
    if (arguments.scale && *arguments.scale != viewer.scale()) viewer.SetScale(*arguments.scale);
    const std::string saved = arguments.output ? viewer.SaveImageAs(*arguments.output) : viewer.SaveImage();
    printLine(out, savedAsText(saved));
    return kExitDone;
}

int runExtract(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    ShownFont shown(arguments, err);
    if (!shown) return kExitFailed;
    const std::string path =
        arguments.output ? *arguments.output : fontFileNameFor(shown.viewer(), *arguments.format);
    extractFont(shown.viewer(), *arguments.format, path);
    printLine(out, savedAsText(path));
    return kExitDone;
}

int runText(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    ShownFont shown(arguments, err);
    if (!shown) return kExitFailed;
    printGlyphs(shown.viewer().symbols(), arguments.chars, out);
    return kExitDone;
}

}  // namespace glyph::cli
