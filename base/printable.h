#pragma once
// Text made safe for a terminal (a file name may hold line breaks, escape
// sequences or bytes that are no UTF-8 at all), and for XML.

#include <optional>
#include <string>
#include <string_view>

namespace glyph {

// `text` with every byte a terminal could act on written out: \t, \n and \r
// as such, a backslash doubled, the other control characters (below 0x20,
// 0x7F and the C1 controls U+0080..U+009F) and every byte that is not part
// of well-formed UTF-8 as \xHH. Printable UTF-8, "×" included, is kept.
std::string escapeControls(std::string_view text);

// The text that escapeControls turned into `printed`, so that a name as
// printed can be given back: \\, \t, \n, \r and \xHH undone. Nothing when
// `printed` holds a backslash escapeControls never writes.
std::optional<std::string> unescapeControls(std::string_view printed);

// `text` as XML character data: &, < and > written as entities.
std::string xmlText(std::string_view text);

// The length of the well-formed UTF-8 sequence of two to four bytes at the
// start of the non-empty `text` (no overlong forms, no surrogates, nothing past
// U+10FFFF), or 0.
size_t utf8SequenceLength(std::string_view text);

}  // namespace glyph
