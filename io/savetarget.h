#pragma once
// Where a save goes. The name the user gave is followed through symbolic
// links to the folder that holds the file and its name there; a file that
// is there must be a regular file the process may write, and not the file
// that must never be written (the input). The folder is found from the
// current folder or a link's folder by the names given, never through an
// absolute path, so a current folder deeper than PATH_MAX still saves.

#include <sys/stat.h>

#include <optional>
#include <string>

#include "base/fileidentity.h"
#include "base/uniquefd.h"

namespace glyph {

struct SaveTarget {
    std::string shownPath;  // as the user gave it: the texts name it
    UniqueFd folder;        // the folder the file is in, after following links
    std::string name;       // the file's name in that folder
    std::optional<struct stat> existing;  // the regular file that is replaced, if any
};

// Throws GlyphError "Cannot create file "PATH". REASON" when the target
// cannot be saved: an existing target that is a folder ("Is a directory"),
// any other kind of file ("Not a regular file"), the input ("It is the input
// file"), a file the process may not write or without any write permission
// bit ("Permission denied", also for root), a dangling link or a missing
// folder ("No such file or directory"), or whatever the system says of the
// name. Nothing is opened but folders. A file another process puts at the
// name meanwhile is replaced as any file is: racing saves each succeed.
SaveTarget resolveSaveTarget(const std::string& path, std::optional<FileIdentity> neverWritten);

// The checks above on a file found at the target's name: throws as they do.
void checkReplaceable(const SaveTarget& target, const struct stat& info, std::optional<FileIdentity> neverWritten);

}  // namespace glyph
