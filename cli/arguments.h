#pragma once
// The command line of glyphoscope-cli, parsed.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "font/layout.h"
#include "font/pixelaspect.h"
#include "formats/fontformat.h"

namespace glyph::cli {

// `--output -`: the bytes go to standard output.
inline constexpr std::string_view kStandardOutput = "-";

enum class Command { Help, Version, Scan, Sheet, Extract, Text, Find, Patch };

struct Arguments {
    Command command = Command::Help;
    std::string file;
    std::vector<std::string> files;  // find's, in the order given (file is the first)
    std::optional<Layout> kind;
    std::optional<int64_t> offset;  // a file position; none: find the font by its signature
    std::optional<int32_t> scale;
    std::optional<std::string> output;  // kStandardOutput, or a file to save
    const FontFormat* format = nullptr;  // extract's, settled by the parser
    std::optional<std::string> name;     // extract's family name for the font
    bool vga9 = false;                   // extract: the 9-dot cell VGA text mode draws
    PixelAspect aspect;                  // extract: the shape the machine drew a pixel in
    int32_t strikes = 1;                 // extract: bitmap strikes, at 1 to strikes times the cell's pixel size
    std::vector<int> chars;  // the codes text draws, ascending; none: every code of the font
    std::optional<std::string> from;  // patch's font file
    bool fit = false;                 // patch: put in the glyphs of a font of another cell that fit
    // find's
    bool recursive = false;               // -r: folders are walked
    bool json = false;                    // --json: a JSON object per line
    std::optional<std::string> extractTo;  // --extract DIR: every font found written there
    std::optional<int64_t> limit;         // --limit: bytes expanded out of one FILE
    std::optional<int> depth;             // --depth: containers inside each other
    std::optional<unsigned> workers;      // --workers: threads; none: one per processor
};

struct ParsedArguments {
    std::optional<Arguments> arguments;
    std::string problem;  // why the command line was refused
};

ParsedArguments parseArguments(const std::vector<std::string>& words);


}  // namespace glyph::cli
