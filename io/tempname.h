#pragma once
// The names of the temporary files a save makes beside its target:
// ".<name>.<pid>.<six letters or digits>", hidden, and telling whose they
// are, so that one left behind by a killed save is recognised and removed
// by a later save of the same file.

#include <string>

namespace glyph {

// A fresh temporary name for `name`, for this process.
std::string temporaryNameFor(const std::string& name);

// Removes from the folder open as `folder` the temporary files of `name`
// that this user's saves left behind: those whose process is gone, or that
// nobody has written for ten minutes. Anything else is left alone, and a
// folder that cannot be read is not swept.
void removeStaleTemporaries(int folder, const std::string& name);

}  // namespace glyph
