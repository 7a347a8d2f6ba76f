#pragma once
// Saving a file so that the target is either wholly replaced or left as it
// was, whatever fails and whatever signal comes.
//
// Only a regular file is replaced, after following symbolic links: the link
// stays and the file it leads to gets the new bytes. The new file keeps the
// old one's permission bits and, where the process may set them, its owner
// and group. It is written under a temporary name (or none at all, where
// the file system allows) in the same folder and renamed into place. A file
// with more than one hard link is instead rewritten in place, as is a
// writable file in a folder that refuses new files; the new bytes are made
// in full elsewhere first, so a failure while making them leaves the file as
// it was.

#include <functional>
#include <optional>
#include <string>

#include "base/fileidentity.h"
#include "io/bytesink.h"

namespace glyph {

// Creates or replaces the file `path` with the bytes `produce` hands to its
// sink. `neverWritten` is a file that must not be the target (the input).
// Throws GlyphError with "Cannot create file ..." when the target cannot be
// created or replaced (see resolveSaveTarget for the reasons), before
// `produce` runs where the target alone is at fault, and "Stream write
// error: ..." when writing fails; whatever `produce` throws passes through.
// No temporary file is left after a failure or a signal that ends the
// program; one left by a killed save is removed by the next save of the same
// file. Saves in one process run one at a time.
void saveFileAtomically(const std::string& path, const std::function<void(const ByteSink&)>& produce,
                        std::optional<FileIdentity> neverWritten = std::nullopt);

// Saves a new file at `path`, the same way, but never in place of anything:
// false, with nothing left behind, when a file, folder or link is at the
// name already or arrives there before the new file is put in place.
bool saveNewFileAtomically(const std::string& path, const std::function<void(const ByteSink&)>& produce);

}  // namespace glyph
