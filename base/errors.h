#pragma once
// The error texts every layer raises. A failure is a GlyphError carrying the
// exact text the user sees; fixed user messages are not errors (see viewer/).

#include <stdexcept>
#include <string>

namespace glyph {

inline constexpr const char* kRangeCheckError = "Range check error";
inline constexpr const char* kIntegerOverflow = "Integer overflow";
inline constexpr const char* kDivisionByZero = "Division by zero";
inline constexpr const char* kOutOfMemory = "Out of memory";
inline constexpr const char* kStreamReadError = "Stream read error";
inline constexpr const char* kStreamWriteError = "Stream write error";
inline constexpr const char* kEmptySheet = "The sheet is empty: there is nothing to save";

// Reasons a save refuses its target that the system has no message for.
inline constexpr const char* kNotARegularFile = "Not a regular file";
inline constexpr const char* kIsTheInputFile = "It is the input file";

class GlyphError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The operating system's text for errno `code`, with trailing spaces, line
// breaks and full stops removed.
std::string systemMessage(int code);

// "Cannot open file "PATH". MESSAGE" and its sibling for creation; PATH is
// expanded against the current directory.
std::string cannotOpenFileText(const std::string& path, int code);
std::string cannotCreateFileText(const std::string& path, int code);
std::string cannotCreateFileText(const std::string& path, const std::string& reason);

// `path` made absolute against the current directory, "." and ".." removed,
// symbolic links left as they are.
std::string expandFileName(const std::string& path);

}  // namespace glyph
