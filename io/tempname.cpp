#include "io/tempname.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <string_view>

namespace glyph {

namespace {

// The target's name is cut to this in the temporary name, which stays within
// NAME_MAX whatever the target's name.
constexpr size_t kMaxStem = 200;
constexpr size_t kSuffixLength = 6;
constexpr time_t kStaleAfterSeconds = 10 * 60;

constexpr std::string_view kSuffixLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// ".<name>." with the name cut as temporary names cut it.
std::string prefixFor(const std::string& name) { return "." + name.substr(0, kMaxStem) + "."; }

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The process id in a temporary name of `prefix`, or 0 when `entry` is not one.
pid_t ownerOf(std::string_view entry, const std::string& prefix) {
    if (entry.size() <= prefix.size() + kSuffixLength + 1 || entry.substr(0, prefix.size()) != prefix) return 0;
    std::string_view rest = entry.substr(prefix.size());
    const std::string_view suffix = rest.substr(rest.size() - kSuffixLength);
    const std::string_view pid = rest.substr(0, rest.size() - kSuffixLength - 1);
    if (rest[pid.size()] != '.' || !allDigits(pid) || pid.size() > 9) return 0;
    for (char c : suffix)
        if (kSuffixLetters.find(c) == std::string_view::npos) return 0;
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

}  // namespace

std::string temporaryNameFor(const std::string& name) {
    unsigned char random[kSuffixLength];
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != ssize_t(sizeof random)) {
        // Without the system's randomness the time still makes names differ;
        // the file is created exclusively anyway.
        const unsigned long long seed = static_cast<unsigned long long>(std::time(nullptr)) ^ reinterpret_cast<uintptr_t>(&name);
        for (size_t i = 0; i < kSuffixLength; ++i) random[i] = static_cast<unsigned char>(seed >> (8 * i));
    }
    std::string temp = prefixFor(name) + std::to_string(::getpid()) + ".";
    for (unsigned char byte : random) temp += kSuffixLetters[byte % kSuffixLetters.size()];
    return temp;
}

void removeStaleTemporaries(int folder, const std::string& name) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    const std::string prefix = prefixFor(name);
    const time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(entries)) {
        const pid_t owner = ownerOf(entry->d_name, prefix);
        if (owner <= 0) continue;
        struct stat info;
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        // Saves in this process run one at a time, so a file under its own id
        // was left by an earlier process that had the same id.
        const bool ownerGone = owner == ::getpid() || (::kill(owner, 0) != 0 && errno == ESRCH);
        if (ownerGone || now - info.st_mtime > kStaleAfterSeconds) ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

}  // namespace glyph
