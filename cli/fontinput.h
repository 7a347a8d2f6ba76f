#pragma once
// The font a command works on: FILE opened, and the font of --kind found in
// it at --offset or by the kind's signature, as sheet, extract, text and
// patch all find it.

#include <iosfwd>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "finder/fontblock.h"
#include "io/filesource.h"

namespace glyph::cli {

// FILE, read a piece at a time whatever its size; "File not found" for a
// name that is no regular file.
FileSource openInput(const std::string& path);

// The font the arguments name: at --offset, or where the kind's signature
// first occurs. Without one, says so (and where find sees the kind) and
// gives nothing; a font the file's end cuts short is read with a warning.
std::optional<FontBlock> namedFont(const Arguments& arguments, const ByteSource& source, std::ostream& err);

}  // namespace glyph::cli
