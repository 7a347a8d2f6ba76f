/*
 * Builds the texts of file and system failures. Those about a file meet in fileErrorText, which
 * expands the path and adds the reason; an errno code is first turned into words by systemMessage.
 */
#include "base/errors.h"

#include <cstring>
#include <filesystem>

namespace glyph {

std::string systemMessage(int code) {
    std::string text = std::strerror(code);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' ||
                             text.back() == '\r' || text.back() == '.'))
        text.pop_back();
    return text;
}

std::string expandFileName(const std::string& path) {
    std::error_code ignored;
    // With an error code passed in, a failure gives an empty path instead of an exception, and the
    // name is then returned unchanged.
    auto absolute = std::filesystem::absolute(path, ignored);
    if (absolute.empty()) return path;
    return absolute.lexically_normal().string();
}

std::string withSystemReason(const char* error, int code) { return std::string(error) + ": " + systemMessage(code); }

static std::string fileErrorText(const char* beginning, const std::string& path, const std::string& reason) {
    // Only the closing quote is added here, so `beginning` must end with the opening one.
    return beginning + expandFileName(path) + "\". " + reason;
}

std::string cannotOpenFileText(const std::string& path, int code) {
    return fileErrorText(kCannotOpenFile, path, systemMessage(code));
}

std::string cannotCreateFileText(const std::string& path, int code) {
    return cannotCreateFileText(path, systemMessage(code));
}

std::string cannotCreateFileText(const std::string& path, const std::string& reason) {
    return fileErrorText(kCannotCreateFile, path, reason);
}

}  // namespace glyph
