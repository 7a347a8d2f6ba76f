// glyphoscope-cli: the viewer's commands without a window, for batch work.

#include <iostream>
#include <new>

#include "base/errors.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/findcommand.h"

int main(int argc, char** argv) {
    using namespace glyph::cli;
    const ParsedArguments parsed = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.arguments) {
        std::cerr << "glyphoscope-cli: " << parsed.problem << "\n" << kUsage
                  << "Try 'glyphoscope-cli --help' for more.\n";
        return kExitUsage;
    }
    const Arguments& arguments = *parsed.arguments;
    try {
        switch (arguments.command) {
            case Command::Help: std::cout << kHelp; return kExitDone;
            case Command::Scan: return runScan(arguments, std::cout, std::cerr);
            case Command::Sheet: return runSheet(arguments, std::cout, std::cerr);
            case Command::Extract: return runExtract(arguments, std::cout, std::cerr);
            case Command::Text: return runText(arguments, std::cout, std::cerr);
            case Command::Find: return runFind(arguments, std::cout, std::cerr);
        }
    } catch (const glyph::GlyphError& error) {
        std::cerr << error.what() << '\n';
    } catch (const std::bad_alloc&) {
        std::cerr << glyph::kOutOfMemory << '\n';
    }
    return kExitFailed;
}
