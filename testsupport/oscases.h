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
