#include "testsupport/consortiumtable.h"

#include <fstream>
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

}  // namespace glyph::testsupport
