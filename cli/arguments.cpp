#include "cli/arguments.h"

#include <charconv>
#include <cstdint>

#include "base/hextext.h"
#include "base/utf8.h"
#include "cli/charrange.h"
#include "cli/commandtable.h"
#include "font/kindname.h"
#include "font/ninedotcell.h"
#include "formats/fontnames.h"
#include "formats/sfnt/sfntfont.h"
#include "formats/sfnt/sfntstrikes.h"

namespace glyph::cli {

namespace {

// A whole number from `low` to `high`.
std::optional<int64_t> parseCount(const std::string& text, int64_t low, int64_t high) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// "2G", "512M", "64K", "1T" or bytes: at least 1 KiB, at most 1 PiB.
std::optional<int64_t> parseSize(const std::string& text) {
    if (text.empty()) return std::nullopt;
    int shift = 0;
    std::string digits = text;
    switch (text.back()) {
        case 'K': case 'k': shift = 10; break;
        case 'M': case 'm': shift = 20; break;
        case 'G': case 'g': shift = 30; break;
        case 'T': case 't': shift = 40; break;
        default: break;
    }
    if (shift) digits.pop_back();
    const std::optional<int64_t> count = parseCount(digits, 1, (int64_t{1} << 50) >> shift);
    if (!count || (*count << shift) < 1024) return std::nullopt;
    return *count << shift;
}

std::optional<int32_t> parseScale(const std::string& text) {
    const std::optional<int64_t> scale = parseCount(text, 1, INT32_MAX);
    return scale ? std::optional<int32_t>(int32_t(*scale)) : std::nullopt;
}

// The most bitmap strikes extract writes: up to four times the cell's size.
constexpr int64_t kMostStrikes = 4;

ParsedArguments refuse(std::string problem) { return {std::nullopt, std::move(problem)}; }

// "psf, bdf, gem", or the extensions ".psf, .bdf or .fnt"; with `only`, the
// formats that have it.
std::string formatList(std::string_view FontFormat::*field, std::string_view lastSeparator, bool FontFormat::*only = nullptr) {
    std::vector<const FontFormat*> formats;
    for (const FontFormat* format : fontFormats())
        if (!only || format->*only) formats.push_back(format);
    std::string list;
    for (size_t i = 0; i < formats.size(); ++i)
        list += std::string(i == 0 ? "" : i + 1 == formats.size() ? lastSeparator : ", ") + std::string(formats[i]->*field);
    return list;
}

// extract's format: --format, or the output name's extension; a name whose
// extension is another format's is refused. Returns why it cannot be settled.
std::string settleFormat(Arguments& arguments) {
    const bool named = arguments.output && *arguments.output != kStandardOutput;
    const FontFormat* byName = named ? fontFormatByExtension(*arguments.output) : nullptr;
    if (!arguments.format) {
        if (!byName) return "extract needs --format, or an --output name ending in " + formatList(&FontFormat::extension, " or ");
        arguments.format = byName;
    } else if (byName && byName != arguments.format) {
        return "--output " + *arguments.output + " names a " + std::string(byName->name) + " file, not " +
               std::string(arguments.format->name);
    }
    return {};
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
    if (command == "--version" || command == "-V") {
        if (words.size() > 1) return refuse("--version takes no arguments");
        arguments.command = Command::Version;
        return {arguments, {}};
    }
    const CommandInfo* info = commandNamed(command);
    if (!info) return refuse("unknown command: " + command);
    arguments.command = info->command;
    const std::string name(info->name);

    bool haveFile = false;
    bool optionsEnded = false;
    std::set<std::string> given;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        // "-" alone is a name (standard input); after "--" every word is.
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        // "-!/PATH" and "-!@OFFSET" name content of standard input, not an option.
        if (!optionsEnded && word.size() > 1 && word[0] == '-' && !word.starts_with("-!/") && !word.starts_with("-!@")) {
            if (word == "--help" || word == "-h") return {Arguments{}, {}};
            std::string option = word, value;
            const size_t equals = word.find('=');
            if (equals != std::string::npos) option = word.substr(0, equals);
            const OptionInfo* optionInfo = optionOf(arguments.command, option);
            if (!optionInfo) return refuse("unknown option of " + name + ": " + option);
            if (!given.insert(option).second) return refuse(option + " is given twice");
            if (optionInfo->flag) {
                if (equals != std::string::npos) return refuse(option + " takes no value");
                if (option == "--fit") arguments.fit = true;
                if (option == "--vga9") arguments.vga9 = true;
                if (option == "-r") arguments.recursive = true;
                if (option == "--json") arguments.json = true;
                continue;
            }
            if (equals != std::string::npos) {
                value = word.substr(equals + 1);
            } else {
                if (i + 1 >= words.size()) return refuse(word + " needs a value");
                value = words[++i];
            }
            if (option == "--kind") {
                if (value == "gem")
                    return refuse("--kind gem is not a font kind: where a GEM font has one of the four cells, find "
                                  "gives its data a line of its own (8x16 0025A header); use that line's kind and offset");
                ParsedKind parsed = parseKindName(value);
                if (!parsed.layout) return refuse(parsed.problem);
                arguments.kind = parsed.layout;
            } else if (option == "--offset") {
                arguments.offset = parseFilePosition(trimControls(value));
                if (!arguments.offset)
                    return refuse("--offset needs a file position in hexadecimal, like 1A2 or 0x1A2: " + value);
            } else if (option == "--scale") {
                arguments.scale = parseScale(value);
                if (!arguments.scale) return refuse("--scale needs a whole number from 1 to 2147483647");
            } else if (option == "--output") {
                if (value.empty()) return refuse("--output needs a path");
                arguments.output = value;
            } else if (option == "--format") {
                arguments.format = fontFormatByName(value);
                if (!arguments.format)
                    return refuse("unknown format: " + value + " (use " + formatList(&FontFormat::name, ", ") + ")");
            } else if (option == "--name") {
                if (!isPrintableUtf8(value) || value.empty() || decodeUtf8(value).size() > kMaxFamilyLength)
                    return refuse("--name needs a family name of 1 to " + std::to_string(kMaxFamilyLength) +
                                  " printable characters: " + value);
                arguments.name = value;
            } else if (option == "--aspect") {
                const std::optional<PixelAspect> aspect = parsePixelAspect(value);
                if (!aspect)
                    return refuse("--aspect needs a pixel's width and height as W:H, each 1 to " + std::to_string(kMaxAspect) +
                                  " in lowest terms, like 1:2: " + value);
                arguments.aspect = *aspect;
            } else if (option == "--strikes") {
                const std::optional<int64_t> strikes = parseCount(value, 1, kMostStrikes);
                if (!strikes) return refuse("--strikes needs a whole number from 1 to " + std::to_string(kMostStrikes) + ": " + value);
                arguments.strikes = int32_t(*strikes);
            } else if (option == "--from") {
                if (value.empty()) return refuse("--from needs a path");
                arguments.from = value;
            } else if (option == "--extract") {
                if (value.empty()) return refuse("--extract needs a folder");
                arguments.extractTo = value;
            } else if (option == "--limit") {
                arguments.limit = parseSize(value);
                if (!arguments.limit) return refuse("--limit needs a size from 1K to 1024T, like 2G, 512M or 65536: " + value);
            } else if (option == "--depth") {
                const std::optional<int64_t> depth = parseCount(value, 1, 64);
                if (!depth) return refuse("--depth needs a whole number from 1 to 64: " + value);
                arguments.depth = int(*depth);
            } else if (option == "--workers") {
                const std::optional<int64_t> workers = parseCount(value, 1, 1024);
                if (!workers) return refuse("--workers needs a whole number from 1 to 1024: " + value);
                arguments.workers = unsigned(*workers);
            } else if (option == "--chars") {
                std::optional<std::vector<int>> codes = parseCharRange(value);
                if (!codes) return refuse("--chars needs codes and ranges like A-Z,0x80-0x9F,255: " + value);
                arguments.chars = std::move(*codes);
            }
            continue;
        }
        if (haveFile && !info->manyFiles) return refuse("unexpected argument: " + word);
        if (!haveFile) arguments.file = word;
        arguments.files.push_back(word);
        haveFile = true;
    }
    if (!haveFile) return refuse("no FILE given");
    if (takesOption(arguments.command, "--kind") && !arguments.kind) return refuse(name + " needs --kind");
    if (arguments.command == Command::Patch) {
        if (!arguments.from) return refuse("patch needs --from FONT");
        if (!arguments.output) return refuse("patch needs --output NEW");
        if (*arguments.output == kStandardOutput) return refuse("patch writes NEW as a file: --output - is not one");
    }
    if (arguments.command == Command::Extract) {
        std::string problem = settleFormat(arguments);
        if (!problem.empty()) return refuse(problem);
        if (arguments.vga9 && !drawnInNineDots(*arguments.kind))
            return refuse("--vga9 is for fonts 8 wide stored glyph after glyph in code page 437, as 8x16-glyphs: not " +
                          kindName(*arguments.kind));
        // The cell the font file holds, W by H times the kind's for --aspect.
        const int32_t width = (arguments.vga9 ? kNineDotWidth : arguments.kind->width) * arguments.aspect.across;
        const int32_t height = arguments.kind->height * arguments.aspect.down;
        if (arguments.strikes > 1) {
            if (!arguments.format->carriesStrikes)
                return refuse("--strikes is for the formats that carry bitmap strikes (" +
                              formatList(&FontFormat::name, ", ", &FontFormat::carriesStrikes) +
                              "), not " + std::string(arguments.format->name));
            if (width * arguments.strikes > kMaxStrikePixels || height * arguments.strikes > kMaxStrikePixels)
                return refuse("--strikes " + std::to_string(arguments.strikes) + " makes the largest strike " +
                              std::to_string(width * arguments.strikes) + "x" + std::to_string(height * arguments.strikes) +
                              " pixels; a strike holds " + std::to_string(kMaxStrikePixels) + " at most across and down");
        }
        if (!arguments.aspect.square()) {
            if (!arguments.format->forSquarePixels)
                return refuse("--aspect is for the fonts of today's square-pixel screens (" +
                              formatList(&FontFormat::name, ", ", &FontFormat::forSquarePixels) + "): " +
                              std::string(arguments.format->name) + " keeps the machine's own pixels");
            if (width > kMaxSfntCellPixels || height > kMaxSfntCellPixels)
                return refuse("--aspect " + arguments.aspect.text() + " makes the cell " + std::to_string(width) + "x" +
                              std::to_string(height) + " pixels; a font file holds " + std::to_string(kMaxSfntCellPixels) +
                              " at most across and down");
        }
    }
    if (arguments.command == Command::Find && arguments.extractTo.has_value() != (arguments.format != nullptr))
        return refuse(arguments.format ? "--format goes with --extract" : "--extract needs --format");
    return {arguments, {}};
}

}  // namespace glyph::cli
