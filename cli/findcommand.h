#pragma once
// glyphoscope-cli find, and the hint the other commands give from it when a
// kind's signature is missing.

#include <iosfwd>

#include "cli/arguments.h"
#include "io/bytesource.h"

namespace glyph::cli {

// Lists every font of each file (finder/fontfinder.h), one line each as it
// is found; each line goes out at once. A file that cannot be read gives
// its error on `err` and the others are still searched; exit status 1
// then, or when `out` cannot be written ("Stream write error").
int runFind(const Arguments& arguments, std::ostream& out, std::ostream& err);

// When sheet, extract or text did not find the signature of `kind` in
// `source`: the offsets find reports for that kind, as "try --offset 04001"
// (or several joined by "or"). Nothing when there are none.
void printOffsetHint(const ByteSource& source, const Layout& layout, std::ostream& err);

}  // namespace glyph::cli
