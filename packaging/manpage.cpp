// Builds glyphoscope-cli's manual page from its template, putting in what
// the program's own tables say, so that the page lists exactly the formats
// extract writes and patch reads:
//   glyphoscope-manpage TEMPLATE OUTPUT
// The template's line "@FONT_FORMATS@" becomes one paragraph per format
// extract writes, "@READ_FORMATS@" one per format patch reads.

#include <fstream>
#include <iostream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

#include "formats/fontformat.h"

namespace {

constexpr std::string_view kFormatsLine = "@FONT_FORMATS@";
constexpr std::string_view kReadFormatsLine = "@READ_FORMATS@";

// `text` as troff prints it: backslashes and minus signs escaped, and a
// leading dot or quote kept from starting a request.
std::string troff(std::string_view text) {
    std::string escaped = text.starts_with('.') || text.starts_with('\'') ? "\\&" : "";
    for (const char c : text) {
        if (c == '\\') escaped += "\\e";
        else if (c == '-') escaped += "\\-";
        else escaped += c;
    }
    return escaped;
}

std::string formatParagraphs(std::span<const glyph::FontFormat* const> formats) {
    std::string text;
    for (const glyph::FontFormat* format : formats)
        text += ".TP\n.BR " + troff(format->name) + " \" (\" " + troff(format->extension) + " )\n" +
                troff(format->description) + ".\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: glyphoscope-manpage TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream page;
    int replaced = 0;
    for (std::string line; std::getline(in, line);) {
        if (line == kFormatsLine) {
            page << formatParagraphs(glyph::fontFormats());
            ++replaced;
        } else if (line == kReadFormatsLine) {
            page << formatParagraphs(glyph::readableFormats());
            ++replaced;
        } else {
            page << line << '\n';
        }
    }
    if (replaced != 2) {
        std::cerr << argv[1] << ": not one line " << kFormatsLine << " and one " << kReadFormatsLine << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << page.str();
    out.close();
    if (!out) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
