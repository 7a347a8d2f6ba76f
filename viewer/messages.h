#pragma once
// The program's fixed messages: shown in the error box, they end the command.

namespace glyph {

inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kChooseFontSize = "Choose font size";
inline constexpr const char* kWrongHexOffset = "Wrong HEX-value for offset";
inline constexpr const char* kOnlyInTos3 = "Font 16\u00D732 exist in files for TOS 3.XX only";
inline constexpr const char* kSignatureNotFound = "Font signature not found. Please enter offset manually...";

}  // namespace glyph
