#pragma once
// The Unicode Consortium's mapping of a character set, read from its text
// file ("0x41<TAB>0x0041<TAB>#LATIN CAPITAL LETTER A"), for tests that
// check the program's tables against the source they were built from.

#include <string>

#include "charsets/charactermap.h"

namespace glyph::testsupport {

// The table in the file at `path`; kNoUnicode for codes without a line.
CharacterTable consortiumTable(const std::string& path);

}  // namespace glyph::testsupport
