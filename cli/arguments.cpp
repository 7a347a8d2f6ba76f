#include "cli/arguments.h"

#include <charconv>
#include <numeric>

#include "cli/charrange.h"

namespace glyph::cli {

const char* const kUsage =
    "Usage: glyphoscope-cli scan FILE\n"
    "       glyphoscope-cli sheet FILE --kind KIND [--offset HEX] [--scale N] [--output PATH]\n"
    "       glyphoscope-cli extract FILE --kind KIND [--offset HEX] --format FORMAT [--output PATH]\n"
    "       glyphoscope-cli text FILE --kind KIND [--offset HEX] [--chars RANGE]\n"
    "       glyphoscope-cli find FILE...\n"
    "       glyphoscope-cli --help\n";

const char* const kHelp =
    "Finds and draws the system fonts inside Atari TOS files.\n"
    "\n"
    "Usage: glyphoscope-cli scan FILE\n"
    "       glyphoscope-cli sheet FILE --kind KIND [--offset HEX] [--scale N] [--output PATH]\n"
    "       glyphoscope-cli extract FILE --kind KIND [--offset HEX] --format FORMAT [--output PATH]\n"
    "       glyphoscope-cli text FILE --kind KIND [--offset HEX] [--chars RANGE]\n"
    "       glyphoscope-cli find FILE...\n"
    "\n"
    "Commands:\n"
    "  scan     List every position where a font signature occurs, one line each:\n"
    "           KIND OFFSET, ordered by offset, then by kind. OFFSET is hexadecimal.\n"
    "  sheet    Draw the 256 glyphs of one font as a 16 x 16 sheet and save it as PNG,\n"
    "           by default as font_<height>_<offset>.png in the current directory.\n"
    "           Prints \"Saved as: NAME\".\n"
    "  extract  Write the 256 glyphs of one font as a font file for other systems,\n"
    "           by default as font_<height>_<offset>.psf, .bdf or .fnt in the\n"
    "           current directory. Prints \"Saved as: NAME\".\n"
    "  text     Draw glyphs of one font in the terminal with block characters,\n"
    "           each headed by its code in hexadecimal and its character.\n"
    "  find     List every font of the four kinds in each FILE, signature or not,\n"
    "           and every GEM font header: KIND OFFSET METHOD [DETAILS], ordered by\n"
    "           offset, then kind. METHOD is signature, shape (found by its look)\n"
    "           or header. A gem line adds the face name, point size, cell, first\n"
    "           and last character and where the glyph data starts (data ? when\n"
    "           not in the file). With several files each line starts with\n"
    "           the file's name and a colon.\n"
    "\n"
    "Options of sheet, extract and text:\n"
    "  --kind KIND      6x6, 8x8, 8x16 or 16x32\n"
    "  --offset HEX     where the font starts, in hexadecimal (1A2, 0001a2);\n"
    "                   without it the font is found by its signature\n"
    "\n"
    "Options of sheet:\n"
    "  --scale N        screen pixels per font pixel, N >= 1\n"
    "                   (default 5 for 6x6, 4 for 8x8, 2 for 8x16, 1 for 16x32)\n"
    "  --output PATH    write the PNG to PATH\n"
    "\n"
    "Options of extract:\n"
    "  --format FORMAT  psf: PC Screen Font 2 with a Unicode table, for the Linux\n"
    "                        console (setfont)\n"
    "                   bdf: BDF 2.1 encoded in Unicode (ISO10646-1), for X11\n"
    "                        (bdftopcf) and font editors\n"
    "                   gem: Atari GDOS/GEM font, for GEM programs on the Atari\n"
    "  --output PATH    write the font file to PATH\n"
    "\n"
    "Options of text:\n"
    "  --chars RANGE    the codes to draw, by default all 256: a comma-separated\n"
    "                   list of codes and ranges FROM-TO. A code is decimal (65),\n"
    "                   hexadecimal after 0x (0x41) or one printable character\n"
    "                   other than a digit, ',' or '-' (A). Glyphs come in code\n"
    "                   order.\n"
    "\n"
    "Characters are named by the Unicode Consortium's Atari ST table, which maps\n"
    "the codes 0 to 31 to the control characters.\n"
    "\n"
    "Exit status: 0 done; 1 failed, with the reason on standard error;\n"
    "2 wrong usage.\n"
    "\n"
    "Examples:\n"
    "  glyphoscope-cli scan tos206.img\n"
    "  glyphoscope-cli sheet tos206.img --kind 8x16\n"
    "  glyphoscope-cli sheet tos206.img --kind 8x8 --offset 1A2 --scale 2 --output small.png\n"
    "  glyphoscope-cli extract tos206.img --kind 8x16 --format psf\n"
    "  setfont font_16_0ACE2.psf\n"
    "  glyphoscope-cli extract tos206.img --kind 8x8 --format bdf --output atari8.bdf\n"
    "  glyphoscope-cli text tos206.img --kind 8x16 --chars A-Z,0x80-0x9F\n"
    "  glyphoscope-cli find dump.bin tos206.img\n";

namespace {

std::optional<int32_t> parseScale(const std::string& text) {
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

ParsedArguments refuse(std::string problem) { return {std::nullopt, std::move(problem)}; }

// The options each command takes; scan takes none.
bool takesOption(Command command, const std::string& name) {
    if (name == "--kind" || name == "--offset") return command != Command::Scan;
    if (name == "--scale") return command == Command::Sheet;
    if (name == "--output") return command == Command::Sheet || command == Command::Extract;
    if (name == "--format") return command == Command::Extract;
    if (name == "--chars") return command == Command::Text;
    return false;
}

const char* commandName(Command command) {
    switch (command) {
        case Command::Scan: return "scan";
        case Command::Sheet: return "sheet";
        case Command::Extract: return "extract";
        case Command::Text: return "text";
        case Command::Find: return "find";
        case Command::Help: break;
    }
    return "help";
}

std::string formatNames() {
    std::string names;
    for (const FontFormatInfo& info : kFontFormats) names += (names.empty() ? "" : ", ") + std::string(info.name);
    return names;
}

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
    else if (command == "extract") arguments.command = Command::Extract;
    else if (command == "text") arguments.command = Command::Text;
    else if (command == "find") arguments.command = Command::Find;
    else return refuse("unknown command: " + command);
    const std::string name = commandName(arguments.command);

    bool haveFile = false;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--help" || word == "-h") return {Arguments{}, {}};
        const bool takesOptions = arguments.command != Command::Scan && arguments.command != Command::Find;
        if (takesOptions && word.starts_with("--")) {
            std::string option = word, value;
            if (size_t equals = word.find('='); equals != std::string::npos) {
                option = word.substr(0, equals);
                value = word.substr(equals + 1);
            } else {
                if (i + 1 >= words.size()) return refuse(word + " needs a value");
                value = words[++i];
            }
            if (!takesOption(arguments.command, option)) return refuse("unknown option of " + name + ": " + option);
            if (option == "--kind") {
                arguments.kind = fontKindByName(value);
                if (!arguments.kind) return refuse("unknown kind: " + value + " (use 6x6, 8x8, 8x16 or 16x32)");
            } else if (option == "--offset") {
                arguments.offsetText = value;
            } else if (option == "--scale") {
                arguments.scale = parseScale(value);
                if (!arguments.scale) return refuse("--scale needs a whole number from 1 to 2147483647");
            } else if (option == "--output") {
                if (value.empty()) return refuse("--output needs a path");
                arguments.output = value;
            } else if (option == "--format") {
                const FontFormatInfo* format = fontFormatByName(value);
                if (!format) return refuse("unknown format: " + value + " (use " + formatNames() + ")");
                arguments.format = format->format;
            } else if (option == "--chars") {
                std::optional<std::vector<int>> codes = parseCharRange(value);
                if (!codes) return refuse("--chars needs codes and ranges like A-Z,0x80-0x9F,255: " + value);
                arguments.chars = std::move(*codes);
            }
            continue;
        }
        if (haveFile && arguments.command != Command::Find) return refuse("unexpected argument: " + word);
        if (!haveFile) arguments.file = word;
        arguments.files.push_back(word);
        haveFile = true;
    }
    if (!haveFile) return refuse("no FILE given");
    if (arguments.command != Command::Scan && arguments.command != Command::Find && !arguments.kind)
        return refuse(name + " needs --kind");
    if (arguments.command == Command::Extract && !arguments.format) return refuse("extract needs --format");
    if (arguments.command == Command::Text && arguments.chars.empty()) {
        arguments.chars.resize(256);
        std::iota(arguments.chars.begin(), arguments.chars.end(), 0);
    }
    return {arguments, {}};
}

}  // namespace glyph::cli
