#pragma once
// The --chars RANGE of the text command: which character codes to draw.

#include <optional>
#include <string_view>
#include <vector>

namespace glyph::cli {

// A comma-separated list of codes and ranges FROM-TO (FROM <= TO), each code
// decimal ("65"), hexadecimal after 0x ("0x41") or one printable ASCII
// character other than a digit, a space, ',' or '-' ("A"); every code 0 to
// 65535. Gives the codes in ascending order, each once, or nothing when the
// text is not such a list.
std::optional<std::vector<int>> parseCharRange(std::string_view text);

}  // namespace glyph::cli
