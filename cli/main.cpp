// glyphoscope-cli: the viewer's commands without a window, for batch work.

#include <malloc.h>
#include <unistd.h>

#include <iostream>
#include <new>

#include "base/errors.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/commandtable.h"
#include "cli/fdoutput.h"
#include "cli/outputwatch.h"

namespace {

using namespace glyph::cli;

int runCommand(const Arguments& arguments, std::ostream& out) {
    try {
        switch (arguments.command) {
            case Command::Help: out << helpText(); return kExitDone;
            case Command::Version: out << "glyphoscope-cli " << GLYPHOSCOPE_VERSION << '\n'; return kExitDone;
            default: return commandInfo(arguments.command).run(arguments, out, std::cerr);
        }
    } catch (const glyph::GlyphError& error) {
        printLine(std::cerr, error.what());
    } catch (const std::bad_alloc&) {
        printLine(std::cerr, glyph::kOutOfMemory);
    } catch (const std::exception& error) {
        // Not one of the program's own failures, but still one to report.
        printLine(std::cerr, error.what());
    }
    return kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
    // Buffers of a quarter MiB and more (pieces, members held whole, a
    // stream's window) are mapped and given back when freed. glibc would
    // otherwise raise that bound as large blocks are freed and keep what
    // the threads freed in their arenas, and find's memory would grow with
    // what it has searched rather than with what it holds.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    const ParsedArguments parsed = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.arguments) {
        printLine(std::cerr, "glyphoscope-cli: " + parsed.problem);
        std::cerr << usageText() << "Try 'glyphoscope-cli --help' for more.\n";
        return kExitUsage;
    }

    dieOnClosedOutput();
    FdOutputBuffer outBuffer(STDOUT_FILENO, ::isatty(STDOUT_FILENO) == 1);
    std::ostream out(&outBuffer);
    int status = runCommand(*parsed.arguments, out);
    // Output that never arrived is a failure, whatever the command thought.
    out.flush();
    if (outBuffer.error() != 0) {
        printLine(std::cerr, glyph::withSystemReason(glyph::kStreamWriteError, outBuffer.error()));
        status = kExitFailed;
    }
    return status;
}
