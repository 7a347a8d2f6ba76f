#pragma once
// Other programs run from a test as a shell would run them, with both output
// streams captured: the command line, and the tools that read our files back.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace glyph::testing {

struct ProcessResult {
    int status;  // the exit status; -1 when the program did not exit normally
    std::string out, err;
};

// Runs `program` (looked up in PATH when it has no slash) with `args` in the
// folder `cwd`, standard input empty.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& cwd = std::filesystem::current_path());

// The full path of `name` in PATH, if it is there: tests that need an outside
// tool skip without it.
std::optional<std::filesystem::path> findProgram(const std::string& name);

}  // namespace glyph::testing
