#pragma once
// The commands of glyphoscope-cli and their options, named once: parsing,
// the usage and help texts and the dispatch all read these tables.

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "cli/arguments.h"

namespace glyph::cli {

struct CommandInfo {
    Command command;
    std::string_view name;
    std::string_view synopsis;  // how it is called, after the program's name
    std::string_view summary;   // its paragraph of the help, indented as printed
    bool manyFiles;             // takes FILE... rather than one FILE
    int (*run)(const Arguments& arguments, std::ostream& out, std::ostream& err);
};

// A set of commands, one bit each.
constexpr unsigned commandBit(Command command) { return 1u << static_cast<unsigned>(command); }

struct OptionInfo {
    std::string_view name;  // "--kind"
    unsigned commands;      // commandBit of each command taking it
    std::string_view help;  // its lines of the help, indented as printed
    std::string (*moreHelp)() = nullptr;  // lines made from a table, after `help`
    bool flag = false;                    // takes no value
};

std::span<const CommandInfo> commands();
std::span<const OptionInfo> options();

const CommandInfo* commandNamed(std::string_view name);
bool takesOption(Command command, std::string_view option);
// The option's entry for the command, if it takes it.
const OptionInfo* optionOf(Command command, std::string_view option);
const CommandInfo& commandInfo(Command command);

// "Usage: ..." with every command, and the whole of --help.
std::string usageText();
std::string helpText();

}  // namespace glyph::cli
