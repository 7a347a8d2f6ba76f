/*
 * Helpers that put tests into particular operating system conditions: an unprivileged user, a path
 * longer than 4096 bytes, a separate process, a time limit. DeepFolder makes, opens and removes
 * its chain of folders one step at a time, relative to an open descriptor, because the full path
 * is too long for a single call. inChild runs a body in a forked process, so a dropped user id or
 * changed working directory does not reach the caller, and brings the result back as text through
 * a pipe. The remaining functions record files and descriptors for comparison.
 */
#include "testsupport/oscases.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "testsupport/testfiles.h"

namespace glyph::testsupport {

namespace fs = std::filesystem;

// Groups and group id go first: once setuid has given up root, the process may no longer change
// them.
bool becomeNobody() { return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0; }

void nobodyWhenRoot() {
    // Ends the whole process when root cannot be dropped, so nothing after this call runs as root.
    // Without root it does nothing.
    if (::geteuid() == 0 && !becomeNobody()) ::_exit(126);
}

ProgramForNobody::ProgramForNobody(const fs::path& program) {
    std::string pattern = "/tmp/glyphoscope-program-XXXXXX";
    // mkdtemp replaces the X's in place, so `pattern` holds the real folder name afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed: " + std::string(std::strerror(errno)));
    folder_ = pattern;
    // mkdtemp creates the folder for its owner alone; others need access to reach the program
    // inside.
    fs::permissions(folder_, fs::perms(0755));
    const fs::path copy = folder_ / program.filename();
    fs::copy_file(program, copy);
    fs::permissions(copy, fs::perms(0755));
    path_ = copy.string();
}

ProgramForNobody::~ProgramForNobody() {
    // With an error code, remove_all reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

namespace {

constexpr size_t kDeepPathLength = 4096 + 200;

// Removes the folder `name` in the folder open as `parent`, and all it holds,
// by names relative to each folder.
void removeTreeAt(int parent, const std::string& name) {
    const int folder = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0) {
        ::fchmod(folder, 0700);
        // The stream takes over `folder`, so closedir closes it; a separate close is needed only
        // if fdopendir fails. The descriptor stays usable until then.
        if (DIR* entries = ::fdopendir(folder)) {
            // Names are collected first, because removing entries while readdir is still listing
            // may affect what it returns.
            std::vector<std::pair<std::string, bool>> inside;
            while (const dirent* entry = ::readdir(entries)) {
                const std::string entryName = entry->d_name;
                if (entryName == "." || entryName == "..") continue;
                struct stat info {};
                // A symbolic link to a folder counts as a plain entry: the link is removed and its
                // target left alone.
                const bool isFolder = ::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                                      S_ISDIR(info.st_mode);
                inside.emplace_back(entryName, isFolder);
            }
            for (const auto& [entryName, isFolder] : inside) {
                if (isFolder)
                    removeTreeAt(folder, entryName);
                else
                    ::unlinkat(folder, entryName.c_str(), 0);
            }
            ::closedir(entries);
        } else {
            ::close(folder);
        }
    }
    ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

}  // namespace

DeepFolder::DeepFolder(const fs::path& base) : base_(base) {
    // 250 bytes stay below the usual limit of 255 for one name.
    const std::string step(250, 'd');
    int folder = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) throw std::runtime_error("cannot open " + base.string());
    // Each step adds 251 bytes with its slash. From a base of 10 bytes, 17 steps give 4277, still
    // not above 4296, so an 18th brings it to 4528.
    while (length() <= kDeepPathLength) {
        const int next = ::mkdirat(folder, step.c_str(), 0755) == 0
                             ? ::openat(folder, step.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                             : -1;
        ::close(folder);
        if (next < 0) throw std::runtime_error("cannot make a folder " + std::to_string(steps_.size()) + " deep");
        steps_.push_back(step);
        folder = next;
    }
    ::close(folder);
}

DeepFolder::~DeepFolder() {
    if (steps_.empty()) return;
    const int base = ::open(base_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (base < 0) return;
    // The first step contains all the others, so removing it removes the chain.
    removeTreeAt(base, steps_.front());
    ::close(base);
}

// Moves the whole process; on failure it stays in the last folder reached.
bool DeepFolder::enter() const {
    if (::chdir(base_.c_str()) != 0) return false;
    for (const std::string& step : steps_)
        if (::chdir(step.c_str()) != 0) return false;
    return true;
}

// The caller owns the descriptor returned and has to close it; -1 means some step could not be
// opened.
int DeepFolder::open() const {
    int folder = ::open(base_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const std::string& step : steps_) {
        if (folder < 0) return -1;
        const int next = ::openat(folder, step.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = next;
    }
    return folder;
}

size_t DeepFolder::length() const {
    size_t length = base_.string().size();
    for (const std::string& step : steps_) length += 1 + step.size();
    return length;
}

std::vector<uint8_t> readFileAt(int folder, const std::string& name) {
    std::vector<uint8_t> bytes;
    const int file = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened and an empty file both give an empty result.
    if (file < 0) return bytes;
    uint8_t buffer[65536];
    for (ssize_t got; (got = ::read(file, buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + got);
    ::close(file);
    return bytes;
}

std::vector<std::string> filesAt(int folder) {
    std::vector<std::string> names;
    // A fresh descriptor, because closedir will close it; the caller's `folder` stays open with
    // its own reading position.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return names;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(entries);
    // readdir promises no order, so sorting makes listings comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string inChild(bool asNobody, const std::function<std::string()>& body) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "<no pipe>";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        if (asNobody && ::geteuid() == 0 && !becomeNobody()) ::_exit(3);
        std::string result;
        try {
            result = body();
        } catch (const std::exception& error) {
            // Turned into text so that the exception reaches the parent as a result and does not
            // unwind through the forked copy of the caller.
            result = std::string("<exception> ") + error.what();
        }
        const bool written = ::write(pipeEnds[1], result.data(), result.size()) == ssize_t(result.size());
        ::_exit(written ? 0 : 4);
    }
    ::close(pipeEnds[1]);
    std::string result;
    char buffer[4096];
    // Read to the end before waiting: a result larger than the pipe's buffer would otherwise block
    // the child in write while the parent waits for it.
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, size_t(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Replaces whatever was read. The number is the raw wait status, so on Linux exit code 3, a
    // failed change of user, shows as 768.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<child ended with status " + std::to_string(status) + ">";
    return result;
}

// A process has a single alarm: a second Watchdog replaces the first, and destroying either
// cancels it. A forked child does not inherit it.
Watchdog::Watchdog(unsigned seconds) { ::alarm(seconds); }
Watchdog::~Watchdog() { ::alarm(0); }

std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Describes a link itself, not what it points to.
        const fs::file_status status = entry.symlink_status();
        std::string what = std::to_string(static_cast<int>(status.type())) + " " +
                           std::to_string(static_cast<int>(status.permissions()));
        if (fs::is_symlink(status)) {
            what += " -> " + fs::read_symlink(entry.path()).string();
        } else if (fs::is_regular_file(status)) {
            struct stat info {};
            ::lstat(entry.path().c_str(), &info);
            what += " owner " + std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid);
            const uintmax_t size = fs::file_size(entry.path());
            what += " " + std::to_string(size);
            // Above 1 MiB just the size is recorded, so a change of content at equal size does not
            // show.
            if (size <= (1u << 20)) {
                const std::vector<uint8_t> bytes = readFile(entry.path());
                what += " " + std::string(bytes.begin(), bytes.end());
            }
        }
        entries[entry.path().string()] = what;
    }
    return entries;
}

int bindSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and its last byte is never written, so the path stays terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    // Bound but not listening; the caller closes it.
    return fd;
}

size_t openDescriptors() {
    size_t count = 0;
    // The count includes the descriptor that the iteration itself holds, so compare two counts
    // instead of relying on one.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

}  // namespace glyph::testsupport
