#pragma once
// Base64 (RFC 4648, with padding): bytes as text, for a data URL.

#include <cstdint>
#include <span>
#include <string>

namespace glyph {

std::string base64(std::span<const uint8_t> bytes);

}  // namespace glyph
