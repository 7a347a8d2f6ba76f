#include "cli/findcommand.h"

#include <new>
#include <ostream>
#include <vector>

#include "base/errors.h"
#include "io/readopen.h"
#include "cli/commands.h"
#include "cli/outputwatch.h"
#include "io/filesource.h"
#include "finder/findline.h"
#include "finder/fontfinder.h"

namespace glyph::cli {

namespace {

// Thrown to stop searching once standard output fails; the program's end
// reports the failure with the system's reason.
struct OutputFailed {};

// Searches one file, writing its lines; false when the file could not be read.
bool findInFile(const std::string& path, const std::string& prefix, std::ostream& out, std::ostream& err) {
    try {
        if (!fileExists(path)) throw GlyphError(kFileNotFound);
        const FileSource file(path);
        findFonts(OutputWatchedSource(file), [&](const FoundFont& found) {
            printLine(out, prefix + findLineText(found));
            // A line is a result: it goes out now, not when the run ends.
            if (!out.flush()) throw OutputFailed{};
        });
        return true;
    } catch (const GlyphError& error) {
        printLine(err, prefix + error.what());
    } catch (const std::bad_alloc&) {
        printLine(err, prefix + kOutOfMemory);
    }
    return false;
}

}  // namespace

int runFind(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    const bool named = arguments.files.size() > 1;
    bool allRead = true;
    try {
        for (const std::string& path : arguments.files) allRead &= findInFile(path, named ? path + ": " : "", out, err);
    } catch (const OutputFailed&) {
        return kExitFailed;
    }
    return allRead ? kExitDone : kExitFailed;
}

void printOffsetHint(const ByteSource& source, const Layout& layout, std::ostream& err) {
    const FontKind* kind = tosKindOf(layout);
    std::vector<int64_t> offsets;
    try {
        // The kind's lines are its shapes and the data of headers: its
        // signature is not there, and other kinds' lines would only be dropped.
        FindScope scope;
        scope.shapeKinds = kind ? 1u << fontKindIndex(*kind) : 0;
        scope.glyphAfterGlyph = !kind;
        scope.signatures = false;
        findFonts(
            source,
            [&](const FoundFont& found) {
                if (found.what == FoundWhat::Font && found.layout == layout) offsets.push_back(found.offset);
            },
            scope);
    } catch (const std::bad_alloc&) {
        return;  // the command has said what went wrong; a hint is no must
    } catch (const GlyphError&) {
        return;
    }
    if (offsets.empty()) return;
    std::string hint = "try";
    for (size_t i = 0; i < offsets.size(); ++i) hint += (i ? " or" : "") + std::string(" --offset ") + longOffsetHex(offsets[i]);
    printLine(err, hint);
}

}  // namespace glyph::cli
