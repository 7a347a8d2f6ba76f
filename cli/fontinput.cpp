#include "cli/fontinput.h"

#include "base/errors.h"
#include "cli/commands.h"
#include "cli/findcommand.h"
#include "finder/signaturescan.h"
#include "font/fontkind.h"
#include "font/kindname.h"
#include "io/readopen.h"

namespace glyph::cli {

FileSource openInput(const std::string& path) {
    if (!fileExists(path)) throw GlyphError(kFileNotFound);
    return FileSource(path);
}

std::optional<FontBlock> namedFont(const Arguments& arguments, const ByteSource& source, std::ostream& err) {
    const Layout& layout = *arguments.kind;
    const FontKind* tosKind = tosKindOf(layout);
    std::optional<int64_t> offset = arguments.offset;
    if (!offset && tosKind) offset = firstSignatureIn(source, *tosKind);
    if (!offset) {
        printLine(err, !tosKind ? noSignatureText(kindName(layout)) : tosKind->onlyInTos3 ? kOnlyInTos3 : kSignatureNotFound);
        printOffsetHint(source, layout, err);
        return std::nullopt;
    }
    FontBlock block = readFontBlock(source, *arguments.kind, *offset);
    const int64_t size = int64_t(block.bytes.size());
    if (block.missing > 0)
        printLine(err, arguments.command == Command::Patch ? patchCutShortText(block.missing, size)
                                                           : fontCutShortText(block.missing, size));
    return block;
}

}  // namespace glyph::cli
