#pragma once
// How every layer fails: a GlyphError carrying the exact text the user sees,
// one of those in texts.h or one built here around a path or the system's
// reason. Fixed user messages are not errors.

#include <stdexcept>
#include <string>

#include "base/texts.h"

namespace glyph {

class GlyphError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The operating system's text for errno `code`, with trailing spaces, line
// breaks and full stops removed.
std::string systemMessage(int code);

// "Stream read error: MESSAGE" and the like: `error` with the system's text
// for errno `code`.
std::string withSystemReason(const char* error, int code);

// "Cannot open file "PATH". MESSAGE" and its sibling for creation; PATH is
// expanded against the current directory.
std::string cannotOpenFileText(const std::string& path, int code);
std::string cannotCreateFileText(const std::string& path, int code);
std::string cannotCreateFileText(const std::string& path, const std::string& reason);

// `path` made absolute against the current directory, "." and ".." removed,
// symbolic links left as they are.
std::string expandFileName(const std::string& path);

}  // namespace glyph
