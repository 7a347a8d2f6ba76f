#pragma once
// Hexadecimal text as the program writes and reads offsets.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glyph {

// Uppercase hexadecimal of the 32-bit pattern of `value`, zero-padded on the
// left to at least `minDigits` digits; never a minus sign (-1 -> FFFFFFFF).
std::string hexText(int32_t value, int minDigits);

// The offset form used in the offset box, the status bar and file names: at
// least five digits ("001A2").
inline std::string offsetHex(int32_t offset) { return hexText(offset, 5); }

// Uppercase hexadecimal of `value`, zero-padded on the left to at least
// `minDigits` digits.
std::string hexDigits(uint64_t value, int minDigits);

// A file position as the command line writes it: uppercase, at least five
// digits, as many as the position needs ("001A2", "100000001").
std::string longOffsetHex(int64_t offset);

// `text` without the characters of code 32 or below at either end.
std::string_view trimControls(std::string_view text);

// Parses one or more hexadecimal digits (any case, any number of leading
// zeros) whose value fits in 32 bits; the value is returned as its 32-bit
// two's-complement pattern. Anything else gives nothing.
std::optional<int32_t> parseHexOffset(std::string_view text);

// A file position as the command line reads it: hexadecimal digits (any
// case, any number of leading zeros), after an optional 0x or 0X, whose value
// is at most INT64_MAX. Anything else gives nothing.
std::optional<int64_t> parseFilePosition(std::string_view text);

}  // namespace glyph
