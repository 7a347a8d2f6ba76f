#pragma once
// The font file formats a font can be extracted to, by name.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "io/bytesink.h"
#include "font/bitmapfont.h"

namespace glyph {

enum class FontFormat { Psf, Bdf, Gem };

struct FontFormatInfo {
    FontFormat format;
    std::string_view name;       // as the command line names it
    std::string_view extension;  // the format's usual file name extension
};

inline constexpr std::array<FontFormatInfo, 3> kFontFormats{{
    {FontFormat::Psf, "psf", ".psf"},
    {FontFormat::Bdf, "bdf", ".bdf"},
    {FontFormat::Gem, "gem", ".fnt"},
}};

const FontFormatInfo& fontFormatInfo(FontFormat format);
// The format the command line calls `name` ("psf"), if there is one.
const FontFormatInfo* fontFormatByName(std::string_view name);

// The font file's name, as the sheet's with the format's extension:
// "font_16_0ACE2.psf".
std::string fontFileName(const Layout& layout, int64_t offset, FontFormat format);

// The format whose extension `path` ends with, in any case ("x.BDF"), if any.
const FontFormatInfo* fontFormatByExtension(std::string_view path);

// Encodes `font` in `format`, naming characters by the Atari ST character
// set where the format does.
void writeFont(FontFormat format, const BitmapFont& font, const ByteSink& sink);

}  // namespace glyph
