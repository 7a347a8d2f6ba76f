#include "cli/commandtable.h"

#include <stdexcept>

#include "cli/commands.h"
#include "cli/findcommand.h"
#include "formats/fontformat.h"

namespace glyph::cli {

namespace {

constexpr size_t kHelpWidth = 79;

// `text` in lines of at most kHelpWidth columns, the first after `first`,
// the others after as many spaces; words are not broken.
std::string wrapped(std::string_view first, std::string_view text) {
    const std::string indent(first.size(), ' ');
    std::string lines(first), line;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find(' ', from);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(from, end - from);
        if (!line.empty() && first.size() + line.size() + 1 + word.size() > kHelpWidth) {
            lines += line + "\n" + indent;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + std::string(word);
        from = end + 1;
    }
    return lines + line + "\n";
}

// One paragraph per format: "psf (.psf)  PC Screen Font 2 ...".
std::string formatParagraphs(std::span<const FontFormat* const> formats) {
    std::string text;
    for (const FontFormat* format : formats)
        text += wrapped("                   " + std::string(format->name) + " (" + std::string(format->extension) + ")  ",
                        format->description);
    return text;
}

std::string formatHelp() { return formatParagraphs(fontFormats()); }
std::string readableFormatHelp() { return formatParagraphs(readableFormats()); }
// "psf, bdf, gem ..." as a paragraph of the help.
std::string formatNames() {
    std::string names;
    for (const FontFormat* format : fontFormats()) names += (names.empty() ? "" : ", ") + std::string(format->name);
    return wrapped("                   ", names);
}

constexpr CommandInfo kCommands[] = {
    {Command::Scan, "scan", "scan FILE",
     "  scan     List every position where a font signature occurs, one line each:\n"
     "           KIND OFFSET, ordered by offset, then by kind. OFFSET is hexadecimal.\n",
     false, runScan},
    {Command::Sheet, "sheet", "sheet FILE --kind KIND [--offset HEX] [--scale N] [--output PATH|-]",
     "  sheet    Draw the glyphs of one font 16 to a row (a 16 x 16 sheet for 256)\n"
     "           and save it as PNG, by default as font_<height>_<offset>.png in the\n"
     "           current directory (font_<kind>_<offset>.png for kinds other than\n"
     "           the four TOS ones).\n"
     "           Prints \"Saved as: NAME\".\n",
     false, runSheet},
    {Command::Extract, "extract", "extract FILE --kind KIND [--offset HEX] [--format FORMAT] [--name NAME] [--vga9] [--aspect W:H] [--strikes N] [--output PATH|-]",
     "  extract  Write the glyphs of one font as a font file for other systems, by\n"
     "           default as font_<height>_<offset> with the format's extension in\n"
     "           the current directory. Prints \"Saved as: NAME\".\n",
     false, runExtract},
    {Command::Text, "text", "text FILE --kind KIND [--offset HEX] [--chars RANGE]",
     "  text     Draw glyphs of one font in the terminal with block characters,\n"
     "           each headed by its code in hexadecimal and its character.\n",
     false, runText},
    {Command::Find, "find", "find FILE... [-r] [--json] [--extract DIR --format FORMAT] [--limit SIZE] [--depth N] [--workers N]",
     "  find     List every font in each FILE, signature or not, and every GEM and\n"
     "           PSF font header: KIND OFFSET METHOD [DETAILS], ordered by offset,\n"
     "           then kind, each line as soon as it is found. The fonts are the four\n"
     "           TOS kinds and fonts stored glyph after glyph in cells 8 wide and 6\n"
     "           to 16 high or 16 wide and 12 to 32 high, 256 or 128 glyphs in code\n"
     "           page order or 96 from the space (8x16-glyphs, 8x8-glyphs-128,\n"
     "           8x8-glyphs-96@32), or those up to where the file's end or the next\n"
     "           font cuts one short (8x8-glyphs-132); KIND is what --kind takes to\n"
     "           show the font.\n"
     "           METHOD is signature (and the bytes look like a font), shape (found\n"
     "           by its look) or header. A gem line adds the face name, point size,\n"
     "           cell, first and last character and where its glyphs start (data ?\n"
     "           when not in the file); a psf1 or psf2 line the glyph count, the\n"
     "           cell and where the glyphs start. With several files, a folder or\n"
     "           a container each line starts with the file's name and a colon.\n"
     "           FILE may be - (standard input), an archive (zip, 7z, tar, cpio,\n"
     "           ar, LHA, RAR, cab, xar, ISO 9660), a compressed file (gzip, bzip2,\n"
     "           xz, zstd: its content, under its own name), an Atari floppy image\n"
     "           (.st or .msa, by their content; an MSA image is its decoded disk)\n"
     "           or anything inside one: a member or a disk's file is named\n"
     "           CONTAINER!/PATH (games.zip!/disk1.msa!/FONTS/SYS16.FNT), at any\n"
     "           depth, and a font in a disk's bytes outside its files is listed\n"
     "           under the disk's own name. A compressed stream that starts\n"
     "           inside other content (gzip, zlib, xz, lzma, zstd, bzip2, lz4:\n"
     "           a kernel's payload, a firmware volume's sections) is opened when\n"
     "           it decodes and named CONTENT!@OFFSET, the hexadecimal offset of\n"
     "           its first byte (vmlinuz!@052CC). Every name find prints is a FILE\n"
     "           for the other commands but patch, and its offsets are places in\n"
     "           that content.\n"
     "           Files are searched in parallel; the lines are those of one\n"
     "           worker, in the same order. On a terminal a progress line on\n"
     "           standard error shows files and bytes done and fonts found.\n",
     true, runFind},
    {Command::Patch, "patch", "patch FILE --kind KIND [--offset HEX] --from FONT [--fit] --output NEW",
     "  patch    Write FILE with one of its fonts replaced by the glyphs of FONT as\n"
     "           NEW; every other byte stays, but for the checksum a TOS ROM image\n"
     "           (TOS 2.xx to 4.xx) or a PC option ROM carries, which is updated.\n"
     "           The font's place is found as sheet finds it. A glyph of FONT goes\n"
     "           where the kind has its character (Atari set for lines kinds, code\n"
     "           page 437 for glyphs kinds) when FONT says what it stands for (a PSF\n"
     "           Unicode table, a BDF's encoding, a GEM font's Atari codes), else by\n"
     "           position; the kind's glyphs FONT lacks are kept. Standard error\n"
     "           says how many glyphs were replaced and kept, which characters of\n"
     "           FONT have no place, and what became of the checksum.\n",
     false, runPatch},
};

constexpr unsigned kFind = commandBit(Command::Find);

constexpr unsigned kShowingCommands = commandBit(Command::Sheet) | commandBit(Command::Extract) |
                                      commandBit(Command::Text) | commandBit(Command::Patch);

// In the order of the help, options of the same commands together.
constexpr OptionInfo kOptions[] = {
    {"--kind", kShowingCommands,
     "  --kind KIND      6x6, 8x8, 8x16 or 16x32: the TOS system fonts; or any\n"
     "                   font as WxH-ARRANGEMENT[-COUNT[@FIRST]][-lsb]:\n"
     "                   a cell W (1-32) by H (1-64) pixels; ARRANGEMENT lines\n"
     "                   (scan line r of every glyph side by side, as in TOS, in\n"
     "                   the Atari character set) or glyphs (glyph after glyph,\n"
     "                   each row in whole bytes, as PC fonts, in code page 437);\n"
     "                   COUNT glyphs (1-4096, default 256) from character code\n"
     "                   FIRST (decimal, default 0); lsb: the leftmost pixel in\n"
     "                   a byte's lowest bit. Examples: 8x14-glyphs,\n"
     "                   8x8-glyphs-128, 8x8-glyphs-96@32. find prints kinds so.\n"},
    {"--offset", kShowingCommands,
     "  --offset HEX     where the font starts: a position in the file, in\n"
     "                   hexadecimal (1A2, 0001a2, 0x1A2), as scan and find print\n"
     "                   it; without it the font is found by its signature. A font\n"
     "                   the file's end cuts short is drawn blank where bytes are\n"
     "                   missing, with a warning\n"},
    {"--scale", commandBit(Command::Sheet),
     "  --scale N        screen pixels per font pixel, N >= 1\n"
     "                   (default 5 for 6x6, 4 for 8x8, 2 for 8x16, 1 for 16x32,\n"
     "                   and for other kinds what makes the sheet about 512\n"
     "                   pixels wide)\n"},
    {"--output", commandBit(Command::Sheet),
     "  --output PATH    write the PNG to PATH; - writes it to standard output\n"},
    {"--format", commandBit(Command::Extract),
     "  --format FORMAT  the font file's format; without it, the one of --output's\n"
     "                   extension:\n",
     formatHelp},
    {"--name", commandBit(Command::Extract),
     "  --name NAME      the font's family name, 1 to 31 characters, in the\n"
     "                   formats that carry one (all but psf); without it, the\n"
     "                   kind and FILE's name: \"8x16 tos206.img\"\n"},
    {"--vga9", commandBit(Command::Extract),
     "  --vga9           a font 8 wide in code page 437 in the 9-dot cell of VGA\n"
     "                   text mode: the ninth column repeats the eighth for the\n"
     "                   line-drawing characters C0-DF and is blank for the rest\n",
     nullptr, true},
    {"--aspect", commandBit(Command::Extract),
     "  --aspect W:H     each pixel W wide and H high as the machine showed it\n"
     "                   (1:2 the Atari ST's medium resolution, line-doubled;\n"
     "                   on a 4:3 screen 5:6 for 320x200, 5:12 for 640x200), in\n"
     "                   ttf, woff2, otb and html: exact at H times the cell's\n"
     "                   pixel size; the family says so (\"8x8 tos206.img 1:2\")\n"},
    {"--strikes", commandBit(Command::Extract),
     "  --strikes N      bitmap strikes at 1 to N (up to 4) times the cell's pixel\n"
     "                   size in ttf, woff2, otb and html, drawn exactly by those\n"
     "                   that take embedded bitmaps at those sizes (default 1)\n"},
    {"--output", commandBit(Command::Extract),
     "  --output PATH    write the font file to PATH; - writes it to standard\n"
     "                   output\n"},
    {"-r", kFind,
     "  -r               walk each FILE that is a folder, and its folders, in name\n"
     "                   order; links to folders are not followed, devices, FIFOs\n"
     "                   and sockets are skipped with a note\n",
     nullptr, true},
    {"--json", kFind,
     "  --json           one JSON object per line and font instead of the text:\n"
     "                   file (the name as printed), kind, offset (a number),\n"
     "                   method, and a header's details (see glyphoscope-cli(1))\n",
     nullptr, true},
    {"--extract", kFind,
     "  --extract DIR    also write every font found into the folder DIR (made\n"
     "                   when missing) in the --format's format, named after the\n"
     "                   file, kind and offset with only letters, digits, '.',\n"
     "                   '_' and '-' (games.zip_FONT.ROM_8x16_0ACE2.psf); an\n"
     "                   existing file is never replaced: -2, -3 ... is added\n"},
    {"--format", kFind,
     "  --format FORMAT  the format of --extract's files, which --extract needs:\n",
     formatNames},
    {"--limit", kFind,
     "  --limit SIZE     the most bytes taken out of one member of an archive\n"
     "                   or one compressed stream, as bytes or with K, M, G or T\n"
     "                   (default 2G), and a quarter of what one FILE expands to\n"
     "                   in all; a note says where the search was cut\n"},
    {"--depth", kFind,
     "  --depth N        the most containers inside each other, 1 to 64\n"
     "                   (default 8; compressed files and disk images count);\n"
     "                   deeper ones are searched as plain bytes, with a note\n"},
    {"--workers", kFind,
     "  --workers N      search on N threads, 1 to 1024 (default: one per\n"
     "                   processor); the lines are the same for any N\n"},
    {"--chars", commandBit(Command::Text),
     "  --chars RANGE    the codes to draw, by default all of the font's (codes the\n"
     "                   font lacks are left out): a comma-separated\n"
     "                   list of codes and ranges FROM-TO. A code is decimal (65),\n"
     "                   hexadecimal after 0x (0x41) or one printable character\n"
     "                   other than a digit, ',' or '-' (A). Glyphs come in code\n"
     "                   order.\n"},
    {"--from", commandBit(Command::Patch),
     "  --from FONT      the font to put in, of the kind's cell (or any, with\n"
     "                   --fit), gzip-compressed or not; its format is told by\n"
     "                   its first bytes:\n",
     readableFormatHelp},
    {"--fit", commandBit(Command::Patch),
     "  --fit            take a FONT of another cell: each glyph is put with its\n"
     "                   left edge on the cell's and its baseline on the kind's;\n"
     "                   a glyph with ink outside the cell is refused and named\n",
     nullptr, true},
    {"--output", commandBit(Command::Patch),
     "  --output NEW     the file to write (a regular file, never FILE itself)\n"},
};

constexpr std::string_view kProgram = "glyphoscope-cli";

constexpr std::string_view kHelpIntroduction =
    "Finds and draws the bitmap fonts inside files: Atari TOS system fonts, PC BIOS\n"
    "and console fonts.\n\n";

constexpr std::string_view kHelpClosing =
    "Options of every command:\n"
    "  -h, --help       print this help and exit\n"
    "  -V, --version    print the program's version and exit\n"
    "  --               end the options: every word after it is a FILE\n"
    "\n"
    "Glyph g of a font is character FIRST+g: of the Atari ST set in lines kinds,\n"
    "by the Unicode Consortium's table, which maps the codes 0 to 31 to the control\n"
    "characters; of code page 437 as PC fonts draw it in glyphs kinds.\n"
    "\n"
    "sheet, extract and patch replace only regular files (a link is followed), never\n"
    "FILE itself, keeping the old file's mode; see glyphoscope-cli(1).\n"
    "\n"
    "Exit status: 0 done; 1 failed, with the reason on standard error (output\n"
    "that cannot be written fails too); 2 wrong usage.\n"
    "\n"
    "Examples:\n"
    "  glyphoscope-cli scan tos206.img\n"
    "  glyphoscope-cli sheet tos206.img --kind 8x16\n"
    "  glyphoscope-cli sheet tos206.img --kind 8x8 --offset 1A2 --scale 2 --output small.png\n"
    "  glyphoscope-cli extract tos206.img --kind 8x16 --format psf\n"
    "  setfont font_16_0ACE2.psf\n"
    "  glyphoscope-cli extract tos206.img --kind 8x8 --output atari8.bdf\n"
    "  glyphoscope-cli text tos206.img --kind 8x16 --chars A-Z,0x80-0x9F\n"
    "  glyphoscope-cli find dump.bin tos206.img\n"
    "  glyphoscope-cli patch tos206.img --kind 8x16 --from atari16.psf --output new.img\n"
    "  glyphoscope-cli patch vga.rom --kind 8x16-glyphs --offset 05600 --from\n"
    "      /usr/share/consolefonts/Lat15-VGA16.psf.gz --output new.rom\n"
    "  glyphoscope-cli find -r ~/atari --json\n"
    "  glyphoscope-cli sheet 'games.zip!/disk1.msa!/FONTS/SYS16.FNT' --kind 8x16 --offset 0025A\n";

// "Usage: glyphoscope-cli scan FILE" and the other commands below it.
std::string synopses() {
    std::string text;
    for (const CommandInfo& command : kCommands)
        text += std::string(text.empty() ? "Usage: " : "       ") + std::string(kProgram) + " " +
                std::string(command.synopsis) + "\n";
    return text;
}

// "sheet, extract and text"
std::string commandList(unsigned set) {
    std::string names;
    std::string_view last;
    for (const CommandInfo& command : kCommands) {
        if (!(set & commandBit(command.command))) continue;
        if (!last.empty()) names += names.empty() ? std::string(last) : ", " + std::string(last);
        last = command.name;
    }
    return names.empty() ? std::string(last) : names + " and " + std::string(last);
}

}  // namespace

std::span<const CommandInfo> commands() { return kCommands; }
std::span<const OptionInfo> options() { return kOptions; }

const CommandInfo* commandNamed(std::string_view name) {
    for (const CommandInfo& command : kCommands)
        if (command.name == name) return &command;
    return nullptr;
}

const OptionInfo* optionOf(Command command, std::string_view option) {
    for (const OptionInfo& info : kOptions)
        if (info.name == option && (info.commands & commandBit(command))) return &info;
    return nullptr;
}

bool takesOption(Command command, std::string_view option) { return optionOf(command, option) != nullptr; }

const CommandInfo& commandInfo(Command command) {
    for (const CommandInfo& info : kCommands)
        if (info.command == command) return info;
    throw std::logic_error("a command without an entry in the table");
}

std::string usageText() {
    return synopses() + "       " + std::string(kProgram) + " --help\n" + "       " + std::string(kProgram) +
           " --version\n";
}

std::string helpText() {
    std::string text = std::string(kHelpIntroduction) + synopses() + "\nCommands:\n";
    for (const CommandInfo& command : kCommands) text += command.summary;
    text += "\n";
    for (size_t i = 0; i < std::size(kOptions); ++i) {
        if (i == 0 || kOptions[i].commands != kOptions[i - 1].commands)
            text += "Options of " + commandList(kOptions[i].commands) + ":\n";
        text += kOptions[i].help;
        if (kOptions[i].moreHelp) text += kOptions[i].moreHelp();
        if (i + 1 == std::size(kOptions) || kOptions[i + 1].commands != kOptions[i].commands) text += "\n";
    }
    return text + std::string(kHelpClosing);
}

}  // namespace glyph::cli
