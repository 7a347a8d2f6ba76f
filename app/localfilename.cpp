/*
 * Turns a shown name back into bytes, trying its direct encoding first. If that names nothing and
 * U+FFFD occurs, the path is rebuilt from left to right, and a damaged part is looked up in the
 * folder the earlier parts led to. A lookup with no match or several gives up and returns the
 * direct encoding.
 */
#include "app/localfilename.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <QStringList>
#include <memory>
#include <optional>

namespace glyph::app {

namespace {

bool exists(const std::string& path) {
    // lstat does not follow links, so a dangling symbolic link still counts as existing.
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The entry of `folder` (bytes, "" for the current one) whose decoded name
// is `shown`, if there is exactly one.
std::optional<std::string> entryShownAs(const std::string& folder, const QString& shown) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!dir) return std::nullopt;
    std::optional<std::string> found;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (QFile::decodeName(entry->d_name) != shown) continue;
        if (found) return std::nullopt;  // two names look alike: neither is meant more than the other
        found = entry->d_name;
    }
    return found;
}

}  // namespace

std::string localFileName(const QString& shown) {
    const std::string encoded = QFile::encodeName(shown).toStdString();
    if (!shown.contains(QChar::ReplacementCharacter) || exists(encoded)) return encoded;

    const QStringList parts = shown.split('/');
    std::string resolved;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // For "/a" the first part is empty, so this slash makes the folder to search "/" and not
        // the current one.
        if (i > 0) resolved += '/';
        const QString& part = parts[i];
        std::string bytes = QFile::encodeName(part).toStdString();
        // An entry whose real name contains U+FFFD wins over one that merely decodes to it.
        if (part.contains(QChar::ReplacementCharacter) && !exists(resolved + bytes)) {
            std::optional<std::string> entry = entryShownAs(resolved, part);
            if (!entry) return encoded;
            bytes = *entry;
        }
        resolved += bytes;
    }
    return resolved;
}

QString shownFileName(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

}  // namespace glyph::app
