#pragma once
// The commands of glyphoscope-cli. Each returns the process's exit status.

#include <iosfwd>

#include "cli/arguments.h"

namespace glyph::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

int runScan(const Arguments& arguments, std::ostream& out, std::ostream& err);
int runSheet(const Arguments& arguments, std::ostream& out, std::ostream& err);
int runExtract(const Arguments& arguments, std::ostream& out, std::ostream& err);
int runText(const Arguments& arguments, std::ostream& out, std::ostream& err);

}  // namespace glyph::cli
