#include "cli/findcommand.h"

#include <new>
#include <ostream>
#include <vector>

#include "base/errors.h"
#include "cli/commands.h"
#include "finder/filesource.h"
#include "finder/findline.h"
#include "finder/fontfinder.h"
#include "viewer/fileloader.h"
#include "viewer/messages.h"

namespace glyph::cli {

namespace {

void requireWritten(std::ostream& out) {
    if (!out) throw GlyphError(kStreamWriteError);
}

// Searches one file, writing its lines; false when the file could not be read.
bool findInFile(const std::string& path, const std::string& prefix, std::ostream& out, std::ostream& err) {
    try {
        if (!fileExists(path)) throw GlyphError(kFileNotFound);
        const FileSource source(path);
        findFonts(source, [&](const FoundFont& found) {
            out << prefix << findLineText(found) << '\n';
            requireWritten(out);
        });
        return true;
    } catch (const GlyphError& error) {
        if (std::string(error.what()) == kStreamWriteError) throw;
        out.flush();  // what was found before the failure comes first
        err << prefix << error.what() << '\n';
    } catch (const std::bad_alloc&) {
        err << prefix << kOutOfMemory << '\n';
    }
    return false;
}

}  // namespace

int runFind(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    const bool named = arguments.files.size() > 1;
    bool allRead = true;
    try {
        for (const std::string& path : arguments.files) {
            allRead &= findInFile(path, named ? path + ": " : "", out, err);
        }
        out.flush();
        requireWritten(out);
    } catch (const GlyphError& error) {
        err << error.what() << '\n';
        return kExitFailed;
    }
    return allRead ? kExitDone : kExitFailed;
}

void printOffsetHint(std::span<const uint8_t> bytes, int kindItem, const std::string& message, std::ostream& err) {
    if (message != kSignatureNotFound && message != kOnlyInTos3) return;
    std::vector<int64_t> offsets;
    try {
        // The kind's lines are its shapes and the data of GEM headers: its
        // signature is not there, and other kinds' lines would only be dropped.
        const FindScope scope{1u << kindItem, true, false};
        findFonts(
            MemorySource(bytes),
            [&](const FoundFont& found) {
                if (found.kind == kindItem) offsets.push_back(found.offset);
            },
            scope);
    } catch (const std::bad_alloc&) {
        return;  // the command has said what went wrong; a hint is no must
    }
    if (offsets.empty()) return;
    err << "try";
    for (size_t i = 0; i < offsets.size(); ++i) err << (i ? " or" : "") << " --offset " << longOffsetHex(offsets[i]);
    err << '\n';
}

}  // namespace glyph::cli
