#pragma once
// What the tests of the operating system's hostile cases share: work in a
// process of its own (as nobody, when run as root), a watchdog against
// hangs, special files, a record of a folder that opens nothing, and the
// count of open descriptors.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace glyph::testsupport {

inline constexpr uid_t kNobody = 65534;

// Makes the calling process nobody (uid and gid 65534, no other groups);
// false when that fails. Only root can.
bool becomeNobody();

// For StartedProcess and runProcess: the program runs as nobody when the
// test runs as root, as the user otherwise.
void nobodyWhenRoot();

// A copy of a program of the build that nobody may run, for as long as this
// lives: a build inside a folder others cannot enter (root's home, a
// `mktemp -d` folder) is out of nobody's reach. The copy sits alone in a
// folder of its own under /tmp, mode 0755. The programs link no library of
// the build (the layers are static), so the program alone is enough.
class ProgramForNobody {
public:
    explicit ProgramForNobody(const std::filesystem::path& program);
    ~ProgramForNobody();
    ProgramForNobody(const ProgramForNobody&) = delete;
    ProgramForNobody& operator=(const ProgramForNobody&) = delete;

    const std::string& path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::string path_;
};

// A chain of folders below `base` whose full path is longer than PATH_MAX
// (4096 bytes), so that only names relative to a folder in it reach into it.
// Made one folder at a time and removed the same way.
class DeepFolder {
public:
    explicit DeepFolder(const std::filesystem::path& base);
    ~DeepFolder();
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    // Makes the deepest folder the current one, a step at a time; false
    // when a step fails.
    bool enter() const;
    // The deepest folder, open; -1 when it cannot be reached.
    int open() const;
    // The full path's length in bytes.
    size_t length() const;

private:
    std::filesystem::path base_;
    std::vector<std::string> steps_;
};

// Reads the file `name` in the folder open as `folder`: its bytes, or none.
std::vector<uint8_t> readFileAt(int folder, const std::string& name);

// The names in the folder open as `folder`, sorted.
std::vector<std::string> filesAt(int folder);

// Runs `body` in a child process and hands back what it returned; as root the
// child first becomes nobody when `asNobody`, so that permissions bind it as
// they bind a user. An exception becomes "<exception> WHAT".
std::string inChild(bool asNobody, const std::function<std::string()>& body);

// A hang fails the test program instead of blocking the run.
class Watchdog {
public:
    explicit Watchdog(unsigned seconds);
    ~Watchdog();
};

// Every entry below a folder, symbolic links and special files as what they
// are (never opened), regular files with their mode, owner, size and (up to
// 1 MiB) bytes.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder);

// Makes a Unix socket at `path`; the caller closes the descriptor. -1 on failure.
int bindSocket(const std::filesystem::path& path);

// How many descriptors this process has open, to show that a failure left
// none behind.
size_t openDescriptors();

}  // namespace glyph::testsupport
