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
    auto absolute = std::filesystem::absolute(path, ignored);
    if (absolute.empty()) return path;
    return absolute.lexically_normal().string();
}

static std::string fileErrorText(const char* prefix, const std::string& path, const std::string& reason) {
    return std::string(prefix) + "\"" + expandFileName(path) + "\". " + reason;
}

std::string cannotOpenFileText(const std::string& path, int code) {
    return fileErrorText("Cannot open file ", path, systemMessage(code));
}

std::string cannotCreateFileText(const std::string& path, int code) {
    return cannotCreateFileText(path, systemMessage(code));
}

std::string cannotCreateFileText(const std::string& path, const std::string& reason) {
    return fileErrorText("Cannot create file ", path, reason);
}

}  // namespace glyph
