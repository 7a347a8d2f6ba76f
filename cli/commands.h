#pragma once
// The commands of glyphoscope-cli. Each returns the process's exit status.

#include <iosfwd>
#include <string_view>

#include "cli/arguments.h"

namespace glyph::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Prints one line of a message or a report: a file name in it may hold
// anything, so control characters are escaped (base/printable.h).
void printLine(std::ostream& stream, std::string_view text);

int runScan(const Arguments& arguments, std::ostream& out, std::ostream& err);
int runSheet(const Arguments& arguments, std::ostream& out, std::ostream& err);
int runExtract(const Arguments& arguments, std::ostream& out, std::ostream& err);
int runText(const Arguments& arguments, std::ostream& out, std::ostream& err);
int runPatch(const Arguments& arguments, std::ostream& out, std::ostream& err);

}  // namespace glyph::cli
