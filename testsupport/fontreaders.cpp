/*
 * Parses PSF2, BDF and GEM font files into plain structs, whose pixel methods then pick single
 * bits out of the stored glyph data. The two binary readers fetch header fields through le32,
 * gem16 and gem32, which check bounds before reading, and copy the glyph area only after checking
 * that it ends inside the file. The BDF reader is a state machine fed one line at a time. Values
 * such as the PSF magic number, the BDF counts and the GEM flags are stored without being judged,
 * so a test has to compare them itself.
 */
#include "testsupport/fontreaders.h"

#include <sstream>
#include <stdexcept>

namespace glyph::testsupport {

namespace {

[[noreturn]] void malformed(const std::string& what) { throw std::runtime_error(what); }

// Lowest byte first: 20 01 00 00 reads as 0x120. Each byte is widened before its shift, so a high
// top byte does not overflow a signed int.
uint32_t le32(const Bytes& b, size_t at) {
    if (at + 4 > b.size()) malformed("short PSF header");
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// GDOS font files keep their header and offset table in Intel byte order.
uint16_t gem16(const Bytes& b, size_t at) {
    if (at + 2 > b.size()) malformed("GEM field past the end");
    return uint16_t(b[at] | b[at + 1] << 8);
}

// The low word comes first as well: 34 12 78 56 gives 0x56781234.
uint32_t gem32(const Bytes& b, size_t at) { return uint32_t(gem16(b, at)) | uint32_t(gem16(b, at + 2)) << 16; }

// The leftmost pixel is a byte's highest bit. Bit 10 lies in byte 1 and is shifted down by 7 - 2 =
// 5.
int bitAt(const uint8_t* bytes, size_t bit) { return (bytes[bit / 8] >> (7 - bit % 8)) & 1; }

// One UTF-8 sequence starting at `at`; moves `at` past it.
char32_t decodeUtf8(const Bytes& b, size_t& at) {
    // Reads without a bounds check: the caller must ensure that `at` is inside the bytes, as
    // readPsf does before each call.
    const uint8_t lead = b[at++];
    int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0) malformed("stray UTF-8 continuation byte");
    // The mask keeps the lead byte's payload: five bits with one byte to follow, four with two,
    // three with three. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t value = more == 0 ? lead : lead & (0x3F >> more);
    for (; more > 0; --more) {
        if (at >= b.size() || (b[at] & 0xC0) != 0x80) malformed("short UTF-8 sequence");
        value = value << 6 | (b[at++] & 0x3F);
    }
    return value;
}

}  // namespace

int PsfFont::pixel(int c, int row, int x) const {
    // Rows start on whole bytes, so a glyph 9 pixels wide takes 2 bytes per row.
    const size_t bytesPerRow = (width + 7) / 8;
    return bitAt(glyphs.data() + size_t(c) * charSize + size_t(row) * bytesPerRow, size_t(x));
}

PsfFont readPsf(const Bytes& file) {
    PsfFont font;
    font.magic = le32(file, 0);
    font.version = le32(file, 4);
    font.headerSize = le32(file, 8);
    font.flags = le32(file, 12);
    font.length = le32(file, 16);
    font.charSize = le32(file, 20);
    font.height = le32(file, 24);
    font.width = le32(file, 28);
    // Widened before multiplying, so that with a 64-bit size_t a huge length and charSize cannot
    // wrap and slip past the check below.
    const size_t glyphBytes = size_t(font.length) * font.charSize;
    if (font.headerSize + glyphBytes > file.size()) malformed("PSF glyphs past the end");
    font.glyphs.assign(file.begin() + font.headerSize, file.begin() + long(font.headerSize + glyphBytes));

    size_t at = font.headerSize + glyphBytes;
    // Bit 0 of the flags announces the Unicode table. Without it `unicode` stays empty and the
    // file has to end right after the glyphs.
    if (font.flags & 1) {
        for (uint32_t glyph = 0; glyph < font.length; ++glyph) {
            std::vector<char32_t> characters;
            while (true) {
                if (at >= file.size()) malformed("PSF Unicode table ends early");
                if (file[at] == 0xFF) break;
                // 0xFE introduces a sequence of several characters forming one glyph; the lists
                // here hold single characters only, so it is refused.
                if (file[at] == 0xFE) malformed("unexpected PSF sequence marker");
                characters.push_back(decodeUtf8(file, at));
            }
            ++at;
            // A glyph without characters still adds an empty list, which keeps indexes in
            // `unicode` equal to glyph numbers.
            font.unicode.push_back(characters);
        }
    }
    if (at != file.size()) malformed("bytes after the PSF font");
    return font;
}

int BdfGlyph::pixel(int row, int x) const {
    const std::string& hex = bitmap.at(size_t(row));
    // One hexadecimal digit holds four pixels, leftmost highest. In the row "18", x = 3 reads
    // digit 1 with shift 0 and x = 4 reads digit 8 with shift 3, both set.
    const int nibble = std::stoi(hex.substr(size_t(x / 4), 1), nullptr, 16);
    return (nibble >> (3 - x % 4)) & 1;
}

std::vector<long> numbersOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<long> numbers;
    // Extraction stops at the first thing that is not a number, so "8 x 3" yields just 8.
    for (long n; in >> n;) numbers.push_back(n);
    return numbers;
}

BdfFont readBdf(const std::string& text) {
    BdfFont font;
    // Properties returns to Header, while CHARS leaves Header for good. From then on Glyphs, Glyph
    // and Bitmap follow each other for each character until ENDFONT.
    enum { Header, Properties, Glyphs, Glyph, Bitmap, End } state = Header;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (state == End) malformed("text after ENDFONT");
        const size_t space = line.find(' ');
        // With no space in the line, find gives npos and substr takes the whole line as the
        // keyword.
        const std::string keyword = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        switch (state) {
            case Header:
                if (keyword == "STARTPROPERTIES") {
                    font.declaredProperties = std::stol(rest);
                    state = Properties;
                } else if (keyword == "CHARS") {
                    font.declaredChars = std::stol(rest);
                    state = Glyphs;
                } else if (keyword != "COMMENT") {
                    // STARTFONT and the other header lines land here; a repeated keyword replaces
                    // the earlier value.
                    font.header[keyword] = rest;
                }
                break;
            case Properties:
                if (keyword == "ENDPROPERTIES") state = Header;
                else font.properties[keyword] = rest;
                break;
            case Glyphs:
                if (keyword == "ENDFONT") {
                    font.ended = true;
                    state = End;
                } else if (keyword.empty()) {
                    // Blank lines between glyphs, as pcf2bdf writes them.
                } else if (keyword == "STARTCHAR") {
                    font.glyphs.push_back({rest, {}, {}, {}, {}, {}});
                    state = Glyph;
                } else {
                    malformed("expected STARTCHAR: " + line);
                }
                break;
            case Glyph: {
                BdfGlyph& glyph = font.glyphs.back();
                if (keyword == "ENCODING") glyph.encoding = numbersOf(rest);
                else if (keyword == "SWIDTH") glyph.swidth = numbersOf(rest);
                else if (keyword == "DWIDTH") glyph.dwidth = numbersOf(rest);
                else if (keyword == "BBX") glyph.bbx = numbersOf(rest);
                else if (keyword == "BITMAP") state = Bitmap;
                else malformed("unexpected glyph line: " + line);
                break;
            }
            case Bitmap:
                // Rows are kept as text, with neither their digits nor their number checked
                // against BBX.
                if (keyword == "ENDCHAR") state = Glyphs;
                else font.glyphs.back().bitmap.push_back(line);
                break;
            case End: break;
        }
    }
    // Text that stops early does not throw; `ended` staying false is the sign of it.
    return font;
}

int GemFont::pixel(int c, int row, int x) const {
    // The form is one wide bitmap with the characters side by side, and offsets count bits from
    // its left edge. With formWidth 32, offset 16, row 2 and x 3, bit 19 of the row at byte 64 is
    // read, in byte 66.
    return bitAt(form.data() + size_t(row) * formWidth, size_t(offsets.at(size_t(c))) + size_t(x));
}

GemFont readGem(const Bytes& file) {
    GemFont font{};
    font.fontId = gem16(file, 0);
    font.pointSize = gem16(file, 2);
    // The fields read so far prove only 4 bytes, and the name is copied through iterators that
    // check nothing.
    if (file.size() < 36) malformed("short GEM header");
    const std::string name(file.begin() + 4, file.begin() + 36);
    // A name filling all 32 bytes has no NUL; find then gives npos and the whole field becomes the
    // name.
    font.faceNameTerminated = name.find('\0') != std::string::npos;
    font.faceName = name.substr(0, name.find('\0'));
    font.firstAde = gem16(file, 36);
    font.lastAde = gem16(file, 38);
    font.top = gem16(file, 40);
    font.ascent = gem16(file, 42);
    font.half = gem16(file, 44);
    font.descent = gem16(file, 46);
    font.bottom = gem16(file, 48);
    font.maxCharWidth = gem16(file, 50);
    font.maxCellWidth = gem16(file, 52);
    font.leftOffset = gem16(file, 54);
    font.rightOffset = gem16(file, 56);
    font.thicken = gem16(file, 58);
    font.underlineSize = gem16(file, 60);
    font.lightenMask = gem16(file, 62);
    font.skewMask = gem16(file, 64);
    font.flags = gem16(file, 66);
    font.horizontalTable = gem32(file, 68);
    font.offsetTable = gem32(file, 72);
    font.fontData = gem32(file, 76);
    font.formWidth = gem16(file, 80);
    font.formHeight = gem16(file, 82);
    font.nextFont = gem32(file, 84);

    // A negative difference would turn into an enormous count in the loop below.
    if (font.lastAde < font.firstAde) malformed("last character before the first");
    // One entry more than there are characters, so the last one has an end too: 32 to 126 is 95
    // characters and 96 offsets.
    for (size_t i = 0; i < size_t(font.lastAde - font.firstAde) + 2; ++i)
        font.offsets.push_back(gem16(file, font.offsetTable + 2 * i));
    const size_t formBytes = size_t(font.formWidth) * font.formHeight;
    if (font.fontData + formBytes > file.size()) malformed("GEM form past the end");
    font.form.assign(file.begin() + font.fontData, file.begin() + long(font.fontData + formBytes));
    return font;
}

}  // namespace glyph::testsupport
