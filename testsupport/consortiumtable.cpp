#include "testsupport/consortiumtable.h"

#include <fstream>
#include <stdexcept>
#include <sstream>

namespace glyph::testsupport {

CharacterTable consortiumTable(const std::string& path) {
    CharacterTable table;
    table.fill(kNoUnicode);
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("0x")) continue;
        std::istringstream fields(line);
        std::string code, unicode;
        fields >> code >> unicode;
        table.at(std::stoul(code, nullptr, 16)) = char32_t(std::stoul(unicode, nullptr, 16));
    }
    return table;
}

CharacterTable atariStAsDrawn(const std::string& path) {
    CharacterTable table = consortiumTable(path);
    const std::u32string pictures = U"⇧⇩⇨⇦🮽🮾🮿✓🕒🔔♪␌␍\uE00E\uE00F🯰🯱🯲🯳🯴🯵🯶🯷🯸🯹ə␛\uE01C\uE01D\uE01E\uE01F";
    if (pictures.size() != 31) throw std::logic_error("the Atari's pictures are 31");
    table[0] = kNoUnicode;
    for (size_t code = 1; code < 0x20; ++code) table[code] = pictures[code - 1];
    table[0x7F] = U'⌂';
    return table;
}

}  // namespace glyph::testsupport
