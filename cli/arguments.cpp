#include "cli/arguments.h"

#include <charconv>

namespace glyph::cli {

const char* const kUsage =
    "Usage: glyphoscope-cli scan FILE\n"
    "       glyphoscope-cli sheet FILE --kind KIND [--offset HEX] [--scale N] [--output PATH]\n"
    "       glyphoscope-cli --help\n";

const char* const kHelp =
    "Finds and draws the system fonts inside Atari TOS files.\n"
    "\n"
    "Usage: glyphoscope-cli scan FILE\n"
    "       glyphoscope-cli sheet FILE --kind KIND [--offset HEX] [--scale N] [--output PATH]\n"
    "\n"
    "Commands:\n"
    "  scan    List every position where a font signature occurs, one line each:\n"
    "          KIND OFFSET, ordered by offset, then by kind. OFFSET is hexadecimal.\n"
    "  sheet   Draw the 256 glyphs of one font as a 16 x 16 sheet and save it as PNG,\n"
    "          by default as font_<height>_<offset>.png in the current directory.\n"
    "          Prints \"Saved as: NAME\".\n"
    "\n"
    "Options of sheet:\n"
    "  --kind KIND     6x6, 8x8, 8x16 or 16x32\n"
    "  --offset HEX    where the font starts, in hexadecimal (1A2, 0001a2);\n"
    "                  without it the font is found by its signature\n"
    "  --scale N       screen pixels per font pixel, N >= 1\n"
    "                  (default 5 for 6x6, 4 for 8x8, 2 for 8x16, 1 for 16x32)\n"
    "  --output PATH   write the PNG to PATH\n"
    "\n"
    "Exit status: 0 done; 1 failed, with the reason on standard error;\n"
    "2 wrong usage.\n"
    "\n"
    "Examples:\n"
    "  glyphoscope-cli scan tos206.img\n"
    "  glyphoscope-cli sheet tos206.img --kind 8x16\n"
    "  glyphoscope-cli sheet tos206.img --kind 8x8 --offset 1A2 --scale 2 --output small.png\n";

namespace {

std::optional<int32_t> parseScale(const std::string& text) {
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

ParsedArguments refuse(std::string problem) { return {std::nullopt, std::move(problem)}; }

}  // namespace

ParsedArguments parseArguments(const std::vector<std::string>& words) {
    if (words.empty()) return refuse("no command given");
    Arguments arguments;
    const std::string& command = words[0];
    if (command == "--help" || command == "-h" || command == "help") {
        if (words.size() > 1) return refuse("--help takes no arguments");
        return {arguments, {}};
    }
    if (command == "scan") arguments.command = Command::Scan;
    else if (command == "sheet") arguments.command = Command::Sheet;
    else return refuse("unknown command: " + command);

    bool haveFile = false;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--help" || word == "-h") return {Arguments{}, {}};
        if (arguments.command == Command::Sheet && word.starts_with("--")) {
            std::string name = word, value;
            if (size_t equals = word.find('='); equals != std::string::npos) {
                name = word.substr(0, equals);
                value = word.substr(equals + 1);
            } else {
                if (i + 1 >= words.size()) return refuse(word + " needs a value");
                value = words[++i];
            }
            if (name == "--kind") {
                arguments.kind = fontKindByName(value);
                if (!arguments.kind) return refuse("unknown kind: " + value + " (use 6x6, 8x8, 8x16 or 16x32)");
            } else if (name == "--offset") {
                arguments.offsetText = value;
            } else if (name == "--scale") {
                arguments.scale = parseScale(value);
                if (!arguments.scale) return refuse("--scale needs a whole number from 1 to 2147483647");
            } else if (name == "--output") {
                if (value.empty()) return refuse("--output needs a path");
                arguments.output = value;
            } else {
                return refuse("unknown option: " + name);
            }
            continue;
        }
        if (haveFile) return refuse("unexpected argument: " + word);
        arguments.file = word;
        haveFile = true;
    }
    if (!haveFile) return refuse("no FILE given");
    if (arguments.command == Command::Sheet && !arguments.kind) return refuse("sheet needs --kind");
    return {arguments, {}};
}

}  // namespace glyph::cli
