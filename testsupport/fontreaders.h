#pragma once
// Readers for the font files the program writes, written from the formats'
// descriptions and not from the writers, so that tests can compare what a
// file holds with the glyph matrices it was made from.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace glyph::testsupport {

using Bytes = std::vector<uint8_t>;

// PC Screen Font 2: little-endian 32-bit header fields, glyphs with rows
// padded to whole bytes, then per glyph UTF-8 characters ended by 0xFF.
struct PsfFont {
    uint32_t magic = 0, version = 0, headerSize = 0, flags = 0, length = 0, charSize = 0, height = 0, width = 0;
    Bytes glyphs;                                // length * charSize bytes
    std::vector<std::vector<char32_t>> unicode;  // per glyph
    int pixel(int c, int row, int x) const;
};
// Throws std::runtime_error when the bytes are not a whole PSF2 file.
PsfFont readPsf(const Bytes& file);

// BDF 2.1 text.
struct BdfGlyph {
    std::string name;
    std::vector<long> encoding, swidth, dwidth, bbx;
    std::vector<std::string> bitmap;  // hexadecimal rows
    int pixel(int row, int x) const;
};
struct BdfFont {
    std::map<std::string, std::string> header;      // keyword -> rest of the line, outside properties and glyphs
    std::map<std::string, std::string> properties;  // name -> value as written
    long declaredProperties = -1, declaredChars = -1;
    std::vector<BdfGlyph> glyphs;
    bool ended = false;  // ENDFONT seen
};
// Throws std::runtime_error on lines out of the format's order.
BdfFont readBdf(const std::string& text);
// Whitespace-separated numbers of a header line.
std::vector<long> numbersOf(const std::string& text);

// GDOS/GEM font in Motorola byte order: the 88-byte header, the character
// offset table, the form.
struct GemFont {
    uint16_t fontId, pointSize;
    std::string faceName;  // up to the first NUL
    bool faceNameTerminated;
    uint16_t firstAde, lastAde, top, ascent, half, descent, bottom, maxCharWidth, maxCellWidth, leftOffset,
        rightOffset, thicken, underlineSize, lightenMask, skewMask, flags;
    uint32_t horizontalTable, offsetTable, fontData;
    uint16_t formWidth, formHeight;
    uint32_t nextFont;
    std::vector<uint16_t> offsets;  // lastAde - firstAde + 2 entries
    Bytes form;                     // formWidth * formHeight bytes
    int pixel(int c, int row, int x) const;  // c counted from firstAde
};
// Throws std::runtime_error when a table or the form lies outside the file.
GemFont readGem(const Bytes& file);

}  // namespace glyph::testsupport
