#pragma once
// The font file formats a font can be extracted to. Each format's file
// defines its entry; fontformats.cpp lists them.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "font/bitmapfont.h"
#include "formats/fontfile.h"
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
    // None for a format only patch reads (the sheet PNG).
    void (*write)(const BitmapFont& font, const ByteSink& sink);
    // Whether `bytes` start as a file of the format does; none for a format
    // patch does not read.
    bool (*recognises)(std::span<const uint8_t> bytes) = nullptr;
    // Reads a file of the format for patch, into a font of a cell of its
    // own; `kind` is the font patch puts it in, which only a sheet needs to
    // be read at all. Throws GlyphError (badFontFileText) for a file the
    // format's rules refuse.
    FontFile (*read)(std::span<const uint8_t> bytes, const Layout& kind) = nullptr;
    // Bitmaps and no outlines: the desktops' fontconfig may refuse such a
    // font (Debian's does unless told otherwise).
    bool bitmapsOnly = false;
    // For today's screens, whose pixels are square: a machine's pixels of
    // another shape are drawn in it as blocks (--aspect).
    bool forSquarePixels = false;
    // Carries the glyphs as bitmap strikes (BitmapFont::strikes of them).
    bool carriesStrikes = false;
};

// Every format, in the order the help lists them.
std::span<const FontFormat* const> fontFormats();

// Every format patch reads --from, in the order it tries them and its help
// lists them: the sheet PNG, then those above that have a reader.
std::span<const FontFormat* const> readableFormats();

// The format --format calls `name`, if there is one.
const FontFormat* fontFormatByName(std::string_view name);
// The format whose extension `path` ends with, in any case ("x.BDF"), if any.
const FontFormat* fontFormatByExtension(std::string_view path);

// The font file's name, as the sheet's with the format's extension:
// "font_16_0ACE2.psf".
std::string fontFileName(const Layout& layout, int64_t offset, const FontFormat& format);

}  // namespace glyph
