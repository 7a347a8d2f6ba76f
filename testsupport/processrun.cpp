/*
 * Runs a program in a forked child whose output goes to files in a temporary folder, which the
 * parent reads once the child has ended. The constructor starts it, wait() collects status and
 * output once, and the destructor kills and reaps a child nobody waited for.
 */
#include "testsupport/processrun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "testsupport/testfiles.h"

namespace glyph::testsupport {

namespace {

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

struct StartedProcess::Capture {
    TempDir dir;
    // Built from dir, so dir has to be declared first.
    std::filesystem::path out = dir / "out", err = dir / "err";
};

StartedProcess::StartedProcess(const std::string& program, const std::vector<std::string>& args,
                               const std::filesystem::path& cwd, const BeforeExec& beforeExec)
    : capture_(std::make_unique<Capture>()) {
    pid_ = fork();
    if (pid_ == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(capture_->out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(capture_->err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        if (chdir(cwd.c_str()) != 0) _exit(126);
        // Runs after the redirections and chdir, so those still happen with the test's own rights
        // even if the hook gives them up.
        if (beforeExec) beforeExec();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(program.c_str(), argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stream flushing that
        // belong to the parent.
        _exit(127);
    }
}

StartedProcess::~StartedProcess() {
    if (pid_ > 0 && !waited_) {
        kill(pid_, SIGKILL);
        // Reaps the killed child, so no zombie remains and its capture files are no longer in use
        // when they are removed.
        waitpid(pid_, nullptr, 0);
    }
}

ProcessResult StartedProcess::wait() {
    int status = 0;
    // A failed fork or a second call gives status -1 and this message instead of blocking.
    if (pid_ < 0 || waited_ || waitpid(pid_, &status, 0) != pid_) return {-1, "", "cannot run the program"};
    waited_ = true;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(capture_->out), slurp(capture_->err),
            WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& cwd, const BeforeExec& beforeExec) {
    return StartedProcess(program, args, cwd, beforeExec).wait();
}

std::optional<std::filesystem::path> findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty PATH entry, which a shell takes as the current folder, is passed over.
        if (folder.empty()) continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

}  // namespace glyph::testsupport
