#include "cli/commands.h"

#include <optional>
#include <ostream>

#include "base/errors.h"
#include "base/hextext.h"
#include "base/printable.h"
#include "base/texts.h"
#include "cli/desktopfonts.h"
#include "cli/findcommand.h"
#include "cli/fontinput.h"
#include "cli/glyphtext.h"
#include "cli/namedcontent.h"
#include "cli/outputwatch.h"
#include "finder/fontblock.h"
#include "finder/signaturescan.h"
#include "font/kindname.h"
#include "font/ninedotcell.h"
#include "formats/filenames.h"
#include "formats/fontnames.h"
#include "formats/png/pngwriter.h"
#include "io/atomicfile.h"
#include "io/filesource.h"
#include "io/readopen.h"
#include "render/fontsheet.h"

namespace glyph::cli {

namespace {

using Input = std::optional<FileIdentity>;

// Writes what `produce` makes to standard output for "--output -", else
// saves it as the named file or `defaultName` and says where.
// Writes the result to standard output or to a file; the file's path, when
// it is one.
std::optional<std::string> writeResult(const Arguments& arguments, const std::string& defaultName, Input input,
                                       const std::function<void(const ByteSink&)>& produce, std::ostream& out) {
    if (arguments.output == kStandardOutput) {
        produce([&out](const uint8_t* data, size_t size) {
            out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        });
        return std::nullopt;
    }
    const std::string path = arguments.output.value_or(defaultName);
    saveFileAtomically(path, produce, input);
    printLine(out, savedAsText(path));
    return path;
}

int sheetOf(const Arguments& arguments, const ByteSource& source, Input input, std::ostream& out, std::ostream& err);
int extractOf(const Arguments& arguments, const ByteSource& source, Input input, std::ostream& out, std::ostream& err);
int textOf(const Arguments& arguments, const ByteSource& source, std::ostream& out, std::ostream& err);

}  // namespace

void printLine(std::ostream& stream, std::string_view text) { stream << escapeControls(text) << '\n'; }

int runScan(const Arguments& arguments, std::ostream& out, std::ostream&) {
    withNamedContent(arguments.file, [&](const ByteSource& source, Input) {
        // Each match is printed as it is found; a failed output ends the search.
        forEachSignatureIn(OutputWatchedSource(source), [&out](const SignatureAt& match) {
            out << match.kind->name << ' ' << longOffsetHex(match.offset) << '\n';
            return out.good();
        });
    });
    return kExitDone;
}

// Runs `command` on the content FILE names; its exit status.
int onInput(const Arguments& arguments, const std::function<int(const ByteSource&, Input)>& command) {
    int status = kExitFailed;
    withNamedContent(arguments.file, [&](const ByteSource& source, Input input) { status = command(source, input); });
    return status;
}

int runSheet(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    return onInput(arguments, [&](const ByteSource& source, Input input) { return sheetOf(arguments, source, input, out, err); });
}

int runExtract(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    return onInput(arguments, [&](const ByteSource& source, Input input) { return extractOf(arguments, source, input, out, err); });
}

int runText(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    return onInput(arguments, [&](const ByteSource& source, Input) { return textOf(arguments, source, out, err); });
}

namespace {

int sheetOf(const Arguments& arguments, const ByteSource& source, Input input, std::ostream& out, std::ostream& err) {
    const std::optional<FontBlock> font = namedFont(arguments, source, err);
    if (!font) return kExitFailed;
    const Layout& layout = *arguments.kind;
    TFontSymbols symbols;
    const Bitmap sheet = DrawFont(layout, 0, arguments.scale.value_or(sheetLookOf(layout).initialScale), font->bytes, symbols);
    writeResult(arguments, sheetFileName(layout, font->offset), input,
                [&sheet](const ByteSink& sink) { writePng(sheet, sink); }, out);
    return kExitDone;
}

int extractOf(const Arguments& arguments, const ByteSource& source, Input input, std::ostream& out, std::ostream& err) {
    const std::optional<FontBlock> font = namedFont(arguments, source, err);
    if (!font) return kExitFailed;
    const Layout& layout = *arguments.kind;
    BitmapFont bitmapFont = bitmapFontOf(layout, decodeGlyphs(layout, font->bytes));
    if (arguments.vga9) bitmapFont = inNineDotCells(bitmapFont);
    bitmapFont.strikes = arguments.strikes;
    nameFontFromFile(bitmapFont, arguments.file, font->offset, arguments.name);
    if (!arguments.aspect.square()) {
        bitmapFont = withPixelAspect(bitmapFont, arguments.aspect);
        nameFontPixelAspect(bitmapFont, arguments.aspect.text());
    }
    const FontFormat& format = *arguments.format;
    const std::optional<std::string> path = writeResult(arguments, fontFileName(layout, font->offset, format), input,
                                                        [&](const ByteSink& sink) { format.write(bitmapFont, sink); }, out);
    // The file is done; what the desktop will do with it is a note beside.
    if (path && format.bitmapsOnly && !fontconfigTakes(*path))
        for (const std::string& line : bitmapFontRefusedText(bitmapFont.family, *path)) printLine(err, line);
    return kExitDone;
}

int textOf(const Arguments& arguments, const ByteSource& source, std::ostream& out, std::ostream& err) {
    const std::optional<FontBlock> font = namedFont(arguments, source, err);
    if (!font) return kExitFailed;
    const Layout& layout = *arguments.kind;
    const int first = layout.firstCode, end = layout.firstCode + layout.glyphCount;
    std::vector<int> codes;
    for (int code : arguments.chars)
        if (code >= first && code < end) codes.push_back(code);
    if (arguments.chars.empty())
        for (int code = first; code < end; ++code) codes.push_back(code);
    if (codes.empty()) {
        printLine(err, noCharsInFontText(first, end - 1));
        return kExitFailed;
    }
    printGlyphs(layout, decodeGlyphs(layout, font->bytes), codes, out);
    return kExitDone;
}

}  // namespace

}  // namespace glyph::cli
