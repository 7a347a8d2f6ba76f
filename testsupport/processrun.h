#pragma once
// Other programs run from a test as a shell would run them, with both output
// streams captured: the command line, and the tools that read our files back.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyph::testsupport {

struct ProcessResult {
    int status;      // the exit status; -1 when the program did not exit normally
    std::string out, err;
    int signal = 0;  // the signal that ended it, if one did
};

// Runs in the new process just before the program starts: it may drop
// privileges, redirect a stream or change the process's view of the system.
// It ends the process with status 126 when it cannot do its job.
using BeforeExec = std::function<void()>;

// A program started and not yet waited for, so that a test can act while it
// runs. Its output goes to files, so a chatty program cannot fill a pipe.
class StartedProcess {
public:
    StartedProcess(const std::string& program, const std::vector<std::string>& args,
                   const std::filesystem::path& cwd, const BeforeExec& beforeExec = {});
    // Kills the program if it still runs.
    ~StartedProcess();
    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;

    pid_t pid() const { return pid_; }
    ProcessResult wait();

private:
    struct Capture;
    std::unique_ptr<Capture> capture_;
    pid_t pid_ = -1;
    bool waited_ = false;
};

// Runs `program` (looked up in PATH when it has no slash) with `args` in the
// folder `cwd`, standard input empty.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& cwd = std::filesystem::current_path(),
                         const BeforeExec& beforeExec = {});

// The full path of `name` in PATH, if it is there: tests that need an outside
// tool skip without it.
std::optional<std::filesystem::path> findProgram(const std::string& name);

}  // namespace glyph::testsupport
