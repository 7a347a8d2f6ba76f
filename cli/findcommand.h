#pragma once
// glyphoscope-cli find, and the hint the other commands give from it when a
// kind's signature is missing.

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>

#include "cli/arguments.h"

namespace glyph::cli {

// Lists every font of each file (finder/fontfinder.h), one line each as it
// is found. A file that cannot be read gives its error on `err` and the
// others are still searched; exit status 1 then, or when `out` cannot be
// written ("Stream write error").
int runFind(const Arguments& arguments, std::ostream& out, std::ostream& err);

// After `message` when sheet, extract or text looked for the signature of
// `kind` in the file's `bytes` (as the viewer loaded them)
// and did not find it: the offsets find reports for that kind, as
// "try --offset 04001" (or several joined by "or"). Nothing for other
// messages or when there are none.
void printOffsetHint(std::span<const uint8_t> bytes, const FontKind& kind, const std::string& message,
                     std::ostream& err);

}  // namespace glyph::cli
