#pragma once
// The Unicode Consortium's mapping of a character set, read from its text
// file ("0x41<TAB>0x0041<TAB>#LATIN CAPITAL LETTER A"), for tests that
// check the program's tables against the source they were built from.

#include <string>

#include "charsets/charactermap.h"

namespace glyph::testsupport {

// The table in the file at `path`; kNoUnicode for codes without a line.
CharacterTable consortiumTable(const std::string& path);

// The Atari ST set as the Atari draws it: the Consortium's table at `path`,
// and for 0x01-0x1F and 0x7F the pictures as the "Atari ST character set"
// of Wikipedia gives them in Unicode, a private-use character of row E0xx
// where Unicode has none; 0x00, a blank, has no character.
CharacterTable atariStAsDrawn(const std::string& path);

}  // namespace glyph::testsupport
