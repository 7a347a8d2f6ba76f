#pragma once
// The text of one line of `find`: KIND OFFSET METHOD [DETAILS].

#include <string>

#include "base/hextext.h"
#include "finder/foundfont.h"

namespace glyph {

// "8x8 08C42 signature", "8x16 0025A header",
// "gem 00000 header "Atari 8x16 system font" 10pt 8x16 00-FF data 0025A".
// Face names are written as they are, but for a double quote or backslash,
// which get a backslash before them, and bytes from 0x80 on, which are
// written \xHH.
std::string findLineText(const FoundFont& found);

// "signature", "header" or "shape".
const char* findMethodName(FindMethod method);

}  // namespace glyph
