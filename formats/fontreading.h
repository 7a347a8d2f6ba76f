#pragma once
// The font file patch puts into an image (--from FONT): read whole, opened
// as every input is, uncompressed first when gzip-compressed (as Debian
// ships its console fonts), its format told by its first bytes.

#include <cstdint>
#include <span>
#include <string>

#include "font/layout.h"
#include "formats/fontfile.h"

namespace glyph {

// Font files, compressed or not, are at most this long.
inline constexpr int64_t kMaxFontFileBytes = int64_t{64} << 20;

// Throws "Cannot open file ..." as any input, GlyphError with
// badFontFileText for a file too long or a broken compressed stream and for
// what the format's reader refuses, and kUnknownFontFile for a file of no
// format in readableFormats().
FontFile readFontFile(const std::string& path, const Layout& kind);

// The same for bytes in memory; `name` is what the messages call them.
FontFile readFontBytes(std::span<const uint8_t> bytes, const std::string& name, const Layout& kind);

}  // namespace glyph
