// Builds glyphoscope-cli's manual page from its template, putting in what
// the program's own tables say, so that the page lists exactly the formats
// extract writes:
//   glyphoscope-manpage TEMPLATE OUTPUT
// The template's line "@FONT_FORMATS@" becomes one paragraph per format.

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "export/fontformat.h"

namespace {

constexpr std::string_view kFormatsLine = "@FONT_FORMATS@";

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

std::string formatParagraphs() {
    std::string text;
    for (const glyph::FontFormat* format : glyph::fontFormats())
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
    bool replaced = false;
    for (std::string line; std::getline(in, line);) {
        if (line == kFormatsLine) {
            page << formatParagraphs();
            replaced = true;
        } else {
            page << line << '\n';
        }
    }
    if (!replaced) {
        std::cerr << argv[1] << ": no line " << kFormatsLine << "\n";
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
