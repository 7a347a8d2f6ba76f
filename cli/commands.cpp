#include "cli/commands.h"

#include <algorithm>
#include <ostream>

#include "base/hextext.h"
#include "font/signature.h"
#include "viewer/fileloader.h"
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

}  // namespace

int runScan(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    if (!fileExists(arguments.file)) {
        err << kFileNotFound << '\n';
        return kExitFailed;
    }
    ByteBuffer data;
    loadFile(arguments.file, data);

    struct Match {
        int32_t offset;
        size_t kind;
    };
    std::vector<Match> matches;
    for (size_t kind = 0; kind < kFontKinds.size(); ++kind)
        for (int32_t offset : findAllSignatures(data.span(), GetSignatureBySize(kFontKinds[kind].height)))
            matches.push_back({offset, kind});
    std::stable_sort(matches.begin(), matches.end(),
                     [](const Match& a, const Match& b) { return a.offset < b.offset; });

    for (const Match& match : matches) out << kFontKinds[match.kind].name << ' ' << offsetHex(match.offset) << '\n';
    return kExitDone;
}

int runSheet(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    CliScreen screen(arguments);
    Viewer viewer(screen);
    if (!viewer.ShowFont()) {
        err << screen.message() << '\n';
        return kExitFailed;
    }
    if (arguments.scale && *arguments.scale != viewer.scale()) viewer.SetScale(*arguments.scale);
    if (arguments.output) viewer.SaveImageAs(*arguments.output);
    else viewer.SaveImage();
    out << screen.status(kGlyphPanel) << '\n';
    return kExitDone;
}

}  // namespace glyph::cli
