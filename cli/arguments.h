#pragma once
// The command line of glyphoscope-cli, parsed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "font/fontkind.h"

namespace glyph::cli {

enum class Command { Help, Scan, Sheet };

struct Arguments {
    Command command = Command::Help;
    std::string file;
    const FontKind* kind = nullptr;
    std::string offsetText;  // empty: find the font by its signature
    std::optional<int32_t> scale;
    std::optional<std::string> output;
};

struct ParsedArguments {
    std::optional<Arguments> arguments;
    std::string problem;  // why the command line was refused
};

ParsedArguments parseArguments(const std::vector<std::string>& words);

extern const char* const kUsage;
extern const char* const kHelp;

}  // namespace glyph::cli
