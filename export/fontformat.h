#pragma once
// The font file formats a font can be extracted to. Each format's file
// defines its entry; fontformats.cpp lists them.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "font/bitmapfont.h"
#include "io/bytesink.h"

namespace glyph {

struct FontFormat {
    std::string_view name;         // as --format takes it: "psf"
    std::string_view extension;    // the format's usual file name extension: ".psf"
    std::string_view description;  // one sentence for --help and the manual page
    // Encodes the font, naming its glyphs' characters by the layout's
    // character set where the format names characters. Throws
    // std::invalid_argument when the matrices do not fit the layout and
    // GlyphError when the format cannot hold the font; whatever the sink
    // throws passes through.
    void (*write)(const BitmapFont& font, const ByteSink& sink);
};

// Every format, in the order the help lists them.
std::span<const FontFormat* const> fontFormats();

// The format --format calls `name`, if there is one.
const FontFormat* fontFormatByName(std::string_view name);
// The format whose extension `path` ends with, in any case ("x.BDF"), if any.
const FontFormat* fontFormatByExtension(std::string_view path);

// The font file's name, as the sheet's with the format's extension:
// "font_16_0ACE2.psf".
std::string fontFileName(const Layout& layout, int64_t offset, const FontFormat& format);

}  // namespace glyph
