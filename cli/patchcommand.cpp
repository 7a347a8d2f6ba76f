// patch: a font of an image replaced by a font file's glyphs, written as a
// new file through the safe saving, with the checksums the machine checks.

#include <algorithm>
#include <ostream>

#include "base/errors.h"
#include "cli/commands.h"
#include "cli/fontinput.h"
#include "containers/contentwalk.h"
#include "font/bitmapfont.h"
#include "font/kindname.h"
#include "formats/fontreading.h"
#include "io/atomicfile.h"
#include "io/readopen.h"
#include "patch/glyphplacement.h"
#include "patch/romchecksums.h"

namespace glyph::cli {

namespace {

// Pieces in which the image is copied: memory stays small for any size.
constexpr int64_t kPieceBytes = int64_t{1} << 20;

// The image's bytes with the font's new bytes at `at` and the checksum
// changes, handed to `sink` a piece at a time.
void copyPatched(const ByteSource& image, int64_t at, const std::vector<uint8_t>& font,
                 const std::vector<ByteChange>& changes, const ByteSink& sink) {
    std::vector<uint8_t> piece;
    for (int64_t from = 0; from < image.size(); from += kPieceBytes) {
        piece.resize(size_t(std::min(kPieceBytes, image.size() - from)));
        if (!image.readAt(from, piece)) throw GlyphError(kStreamReadError);
        const int64_t to = from + int64_t(piece.size());
        for (int64_t i = std::max(at, from); i < std::min(at + int64_t(font.size()), to); ++i)
            piece[size_t(i - from)] = font[size_t(i - at)];
        for (const ByteChange& change : changes)
            if (change.at >= from && change.at < to) piece[size_t(change.at - from)] = change.value;
        sink(piece.data(), piece.size());
    }
}

void printReport(const PlacementReport& report, const std::string& kind, std::ostream& err) {
    printLine(err, patchCountsText(report.replaced, report.kept, kind));
    const auto both = [](const std::vector<char32_t>& characters, const std::vector<int32_t>& codes) {
        std::string text = characters.empty() ? "" : unicodeRangesText(characters);
        if (!codes.empty()) text += (text.empty() ? "" : "; ") + codeRangesText(codes);
        return text;
    };
    const size_t withoutPlace = report.charactersWithoutPlace.size() + report.codesWithoutPlace.size();
    if (withoutPlace > 0)
        printLine(err, withoutPlaceText(withoutPlace, kind, both(report.charactersWithoutPlace, report.codesWithoutPlace)));
    const size_t tooLarge = report.charactersTooLarge.size() + report.codesTooLarge.size();
    if (tooLarge > 0) printLine(err, tooLargeText(tooLarge, kind, both(report.charactersTooLarge, report.codesTooLarge)));
}

}  // namespace

int runPatch(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    if (!fileExists(arguments.file) && walkRootOf(arguments.file) != arguments.file) throw GlyphError(kPatchInsideContainer);
    const FileSource source = openInput(arguments.file);
    const std::optional<FontBlock> block = namedFont(arguments, source, err);
    if (!block) return kExitFailed;
    const Layout& layout = *arguments.kind;
    const FontFile file = readFontFile(*arguments.from, layout);

    TFontSymbols glyphs = decodeGlyphs(layout, block->bytes);
    const int32_t baselineRow = bitmapFontOf(layout, glyphs).metrics.top;
    const PlacementReport report = placeGlyphs(file, layout, baselineRow, arguments.fit, glyphs);
    std::vector<uint8_t> font = block->bytes;
    encodeGlyphs(layout, glyphs, font);
    font.resize(font.size() - size_t(block->missing));  // what lies past the image's end is not written
    const ChecksumUpdate checksums = updateChecksums(source, block->offset, font);

    saveFileAtomically(
        *arguments.output,
        [&](const ByteSink& sink) { copyPatched(source, block->offset, font, checksums.changes, sink); },
        source.identity());
    printReport(report, kindName(layout), err);
    for (const std::string& note : checksums.notes) printLine(err, note);
    printLine(out, savedAsText(*arguments.output));
    return kExitDone;
}

}  // namespace glyph::cli
