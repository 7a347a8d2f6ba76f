#include "finder/psfheader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace glyph {

namespace {

constexpr uint8_t kPsf1Mode512 = 0x01, kPsf1ModeTable = 0x02, kPsf1ModeSequences = 0x04;
constexpr uint8_t kPsf1ModeBits = kPsf1Mode512 | kPsf1ModeTable | kPsf1ModeSequences;
// PSF1 fonts are VGA text-mode fonts: 8 pixels wide and at most the 32 scan
// lines a VGA character cell has. Fewer than 4 lines draw no letters.
constexpr int kPsf1FewestLines = 4, kPsf1MostLines = 32;
constexpr int kPsf1Width = 8;
// Measured on glyphs, and on data that passes for them otherwise: see
// drawnInStrokes.
constexpr int64_t kFewestTouchingPercent = 95, kFewestRepeatedPercent = 10;

constexpr uint32_t kPsf2FlagTable = 0x01;

// A mode of known bits and a height of text-mode glyphs.
bool psf1ModeAndLinesFit(uint8_t mode, uint8_t lines) {
    return (mode & ~kPsf1ModeBits) == 0 && lines >= kPsf1FewestLines && lines <= kPsf1MostLines;
}

uint32_t le32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

// One step through a Unicode table.
enum class Token { Character, StartSequence, EndOfGlyph, Malformed, OutOfBytes };

// PSF1: 16-bit little-endian values. The table is UCS-2, which has no
// surrogates. A Character's code point goes to `code`.
Token nextPsf1Token(std::span<const uint8_t> table, size_t& at, uint32_t& code) {
    if (table.size() - at < 2) return Token::OutOfBytes;
    code = uint32_t{table[at]} | uint32_t{table[at + 1]} << 8;
    at += 2;
    if (code == 0xFFFF) return Token::EndOfGlyph;
    if (code == 0xFFFE) return Token::StartSequence;
    return code >= 0xD800 && code < 0xE000 ? Token::Malformed : Token::Character;
}

// PSF2: UTF-8, whose bytes are never 0xFE or 0xFF. Overlong forms,
// surrogates and code points past U+10FFFF are not UTF-8.
Token nextPsf2Token(std::span<const uint8_t> table, size_t& at, uint32_t& code) {
    if (at >= table.size()) return Token::OutOfBytes;
    const uint8_t lead = table[at];
    if (lead == 0xFF) return ++at, Token::EndOfGlyph;
    if (lead == 0xFE) return ++at, Token::StartSequence;
    if (lead < 0x80) return code = lead, ++at, Token::Character;
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead >= 0xF8) return Token::Malformed;
    if (table.size() - at < length) return Token::OutOfBytes;
    code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const uint8_t next = table[at + i];
        if ((next & 0xC0) != 0x80) return Token::Malformed;
        code = code << 6 | (next & 0x3F);
    }
    at += length;
    constexpr uint32_t kFewestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kFewestOfLength[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
        return Token::Malformed;
    return Token::Character;
}

// The characters a font's look is judged by: the space and the printable
// ASCII characters of a text font, the Braille patterns of a Braille font,
// the first of each blank.
inline constexpr uint32_t kSpace = 0x20, kBrailleBlank = 0x2800;
inline constexpr size_t kTextCharacters = 95, kBrailleCharacters = 256;

// Which glyph draws each of `Count` characters from `first` on, -1 for none.
template <size_t Count>
using GlyphsOf = std::array<int32_t, Count>;

template <size_t Count>
constexpr GlyphsOf<Count> noGlyphs() {
    GlyphsOf<Count> glyphs{};
    glyphs.fill(-1);
    return glyphs;
}

// Code page 437 keeps ASCII where it is.
constexpr GlyphsOf<kTextCharacters> kCodePage437Text = [] {
    GlyphsOf<kTextCharacters> glyphs{};
    for (size_t i = 0; i < glyphs.size(); ++i) glyphs[i] = int32_t(kSpace + i);
    return glyphs;
}();

struct TableWalk {
    enum { Whole, CutShort, Malformed } end;
    int32_t glyphsNamed = 0;  // glyphs the table gives a character
    // Glyphs whose first character follows the one glyph before them has.
    int32_t glyphsInRuns = 0;
    GlyphsOf<kTextCharacters> text = noGlyphs<kTextCharacters>();
    GlyphsOf<kBrailleCharacters> braille = noGlyphs<kBrailleCharacters>();
};

template <size_t Count>
void noteGlyph(GlyphsOf<Count>& glyphs, uint32_t first, uint32_t code, int32_t glyph) {
    if (code >= first && code - first < Count && glyphs[code - first] < 0) glyphs[code - first] = glyph;
}

// The table of `glyphCount` entries at the start of `table`, each entry
// characters, then sequences of one character or more each after a
// StartSequence, then EndOfGlyph. An entry names the few characters a glyph
// draws, a few dozen with sequences (Debian's console fonts: at most 57
// steps); hundreds are data, zeros most often.
template <typename NextToken>
TableWalk walkTable(std::span<const uint8_t> table, int32_t glyphCount, NextToken next) {
    constexpr int kMostStepsAGlyph = 256;
    TableWalk walk{TableWalk::Whole};
    size_t at = 0;
    std::optional<uint32_t> before;  // the first character of the glyph before
    for (int32_t glyph = 0; glyph < glyphCount; ++glyph) {
        std::optional<uint32_t> first;
        bool emptySequence = false, inSequence = false;
        int steps = 0;
        uint32_t code = 0;
        for (Token token = next(table, at, code); token != Token::EndOfGlyph; token = next(table, at, code)) {
            if (token == Token::OutOfBytes) return walk.end = TableWalk::CutShort, walk;
            if (token == Token::Malformed || (token == Token::StartSequence && emptySequence) ||
                ++steps > kMostStepsAGlyph)
                return walk.end = TableWalk::Malformed, walk;
            emptySequence = token == Token::StartSequence;
            inSequence |= emptySequence;
            if (token != Token::Character || inSequence) continue;
            if (!first) first = code;
            noteGlyph(walk.text, kSpace, code, glyph);
            noteGlyph(walk.braille, kBrailleBlank, code, glyph);
        }
        if (emptySequence) return walk.end = TableWalk::Malformed, walk;
        walk.glyphsNamed += first.has_value();
        walk.glyphsInRuns += first && before && *first == *before + 1;
        before = first;
    }
    return walk;
}

// How many of a font's glyphs have ink and how many of those differ,
// counted until `enough` differ.
struct DrawnGlyphs {
    size_t drawn = 0, different = 0;
};

DrawnGlyphs drawnGlyphs(const uint8_t* glyphs, int32_t height, std::span<const int32_t> which,
                        size_t enough = SIZE_MAX) {
    DrawnGlyphs result;
    std::unordered_set<std::string_view> shapes;
    for (size_t i = 0; i < which.size() && shapes.size() < enough; ++i) {
        const uint8_t* rows = glyphs + size_t(which[i]) * size_t(height);
        if (std::all_of(rows, rows + height, [](uint8_t row) { return row == 0; })) continue;
        ++result.drawn;
        shapes.emplace(reinterpret_cast<const char*>(rows), size_t(height));
    }
    result.different = shapes.size();
    return result;
}

// Whether the first of `glyphs` is blank and the others drawn, no two
// alike, but for two at most: fonts leave the odd character blank or draw
// it as another (Debian's iso06 fonts leave one).
template <size_t Count>
bool blankThenDrawnApart(const uint8_t* font, int32_t height, const GlyphsOf<Count>& glyphs) {
    constexpr size_t kSpare = 2;
    if (std::find(glyphs.begin(), glyphs.end(), -1) != glyphs.end()) return false;
    const DrawnGlyphs blank = drawnGlyphs(font, height, std::span(glyphs).first(1));
    const DrawnGlyphs drawn = drawnGlyphs(font, height, std::span(glyphs).subspan(1));
    return blank.drawn == 0 && drawn.different + kSpare >= Count - 1;
}

// Whether the glyph is the same mirrored, give or take a column: 8 pixels
// hold a glyph of 7 columns centred one column off.
bool isMirrored(const uint8_t* rows, int32_t height) {
    for (int shift : {0, 1, -1}) {
        bool same = true;
        for (int32_t line = 0; line < height && same; ++line) {
            const uint32_t mirror = layoutbits::kReversed[rows[line]];
            same = rows[line] == (shift > 0 ? mirror >> 1 : shift < 0 ? (mirror << 1) & 0xFF : mirror);
        }
        if (same) return true;
    }
    return false;
}

// The rows of a glyph from its first inked one to its last: [top, bottom),
// empty when it is blank.
std::pair<int32_t, int32_t> inkedRows(const uint8_t* rows, int32_t height) {
    int32_t top = 0, bottom = height;
    while (top < height && rows[top] == 0) ++top;
    while (bottom > top && rows[bottom - 1] == 0) --bottom;
    return {top, bottom};
}

// Whether the glyphs of the space and the printable ASCII characters,
// `text`, are a text font's: a blank space; every printable drawn, no two
// alike; a good many of them the same mirrored (A H I M O T U V W X Y o v w
// x 0 8, most punctuation); few broken by a blank row (" % : ; = i j and a
// few more); the small letters without descenders on one baseline.
// Debian's console fonts mirror 11 to 40 of the 94, break at most 8 and
// keep 12 or all 13 small letters on one baseline; text, machine code and
// tables of numbers that pass the rest mirror at most 2 and break 14 and
// more, or keep 10 or fewer on a baseline.
bool looksLikeText(const uint8_t* glyphs, int32_t height, const GlyphsOf<kTextCharacters>& text) {
    constexpr int kFewestMirrored = 6, kMostBroken = 12, kFewestOnBaseline = 11;
    if (!blankThenDrawnApart(glyphs, height, text)) return false;
    const auto rowsOf = [&](int32_t glyph) { return glyphs + size_t(glyph) * size_t(height); };
    const auto mirrored = std::count_if(text.begin() + 1, text.end(), [&](int32_t glyph) {
        return isMirrored(rowsOf(glyph), height);
    });
    const auto broken = std::count_if(text.begin() + 1, text.end(), [&](int32_t glyph) {
        const uint8_t* rows = rowsOf(glyph);
        const auto [top, bottom] = inkedRows(rows, height);
        return std::find(rows + top, rows + bottom, 0) != rows + bottom;
    });
    std::array<int, kMaxCellHeight + 1> onBaseline{};
    for (char letter : std::string_view("acemnorsuvwxz"))
        ++onBaseline[size_t(inkedRows(rowsOf(text[size_t(letter) - kSpace]), height).second)];
    const int baseline = *std::max_element(onBaseline.begin() + 1, onBaseline.end());
    return mirrored >= kFewestMirrored && broken <= kMostBroken && baseline >= kFewestOnBaseline;
}

// Whether 8-pixel-wide glyphs are drawn in strokes, as glyphs are and the
// small numbers and sparse flags of machine code and debug data are not:
// nearly every pixel touches another (Debian's console fonts: 95 % and
// more, such data: 83..94 %), and vertical strokes repeat a row in the row
// below (fonts: 20 % of inked rows and more, such data mostly under 6 %).
bool drawnInStrokes(const uint8_t* glyphs, int32_t count, int32_t height) {
    // A row's pixels and those beside them.
    const auto spread = [](uint32_t row) { return (row | row << 1 | row >> 1) & 0xFF; };
    int64_t pixels = 0, touching = 0, inkedRows = 0, repeatedRows = 0;
    for (int32_t glyph = 0; glyph < count; ++glyph) {
        const uint8_t* rows = glyphs + size_t(glyph) * size_t(height);
        for (int32_t line = 0; line < height; ++line) {
            const uint32_t row = rows[line];
            if (row == 0) continue;
            const uint32_t above = line > 0 ? rows[line - 1] : 0, below = line + 1 < height ? rows[line + 1] : 0;
            const uint32_t neighbours = ((row << 1 | row >> 1) & 0xFF) | spread(above) | spread(below);
            pixels += std::popcount(row);
            touching += std::popcount(row & neighbours);
            ++inkedRows;
            repeatedRows += row == above;
        }
    }
    return touching * 100 >= pixels * kFewestTouchingPercent && repeatedRows * 100 >= inkedRows * kFewestRepeatedPercent;
}

// Fewer drawn glyphs than this, all different, are no font: zeros, erased
// flash, a repeated record.
constexpr size_t kFewestDifferentGlyphs = 16;

constexpr auto kEveryGlyph = [] {
    std::array<int32_t, 512> glyphs{};
    for (size_t i = 0; i < glyphs.size(); ++i) glyphs[i] = int32_t(i);
    return glyphs;
}();

std::optional<PsfHeader> psf1HeaderAt(std::span<const uint8_t> bytes, bool windowReachesEnd) {
    if (bytes.size() < kPsf1HeaderBytes) return std::nullopt;
    const uint8_t mode = bytes[2], lines = bytes[3];
    if (!psf1ModeAndLinesFit(mode, lines)) return std::nullopt;
    // The sequences bit alone still means a table: only a table holds sequences.
    const PsfHeader header{1, (mode & kPsf1Mode512) ? 512 : 256, kPsf1Width, lines, int64_t{kPsf1HeaderBytes},
                           (mode & (kPsf1ModeTable | kPsf1ModeSequences)) != 0};
    // Two bytes of magic say little: the glyphs must be at hand to be looked at.
    const size_t glyphsEnd = kPsf1HeaderBytes + size_t(header.glyphCount) * size_t(lines);
    if (glyphsEnd > bytes.size()) return std::nullopt;
    const uint8_t* glyphs = bytes.data() + kPsf1HeaderBytes;
    if (drawnGlyphs(glyphs, lines, std::span(kEveryGlyph).first(size_t(header.glyphCount)), kFewestDifferentGlyphs)
            .different < kFewestDifferentGlyphs)
        return std::nullopt;
    bool tableVouches = false;
    if (header.unicodeTable) {
        const TableWalk walk = walkTable(bytes.subspan(glyphsEnd), header.glyphCount, nextPsf1Token);
        // Cut short by the file's end, the font is broken; by the window's,
        // what was seen of the table holds together.
        if (walk.end == TableWalk::Malformed || (walk.end == TableWalk::CutShort && windowReachesEnd))
            return std::nullopt;
        // A table is evidence enough when it names a good share of the
        // glyphs, in runs, glyph after glyph the next character, as fonts
        // keep alphabets (Debian's console fonts: 55 % of glyphs named and
        // more, 22 % in runs and more), and the glyphs it names the space and
        // the printable ASCII characters (all but the Braille fonts name
        // them) or the Braille patterns look the part. Runs of 0xFFFF
        // (erased flash, padding) make a table of empty entries, arrays of
        // small negative 32-bit numbers (jump tables) one of characters
        // with no runs, and Unicode's own tables in libraries name
        // characters in runs, but glyphs that are data.
        tableVouches = walk.glyphsNamed * 4 >= header.glyphCount && walk.glyphsInRuns * 8 >= header.glyphCount &&
                       (looksLikeText(glyphs, lines, walk.text) || blankThenDrawnApart(glyphs, lines, walk.braille));
    }
    // Without a table to vouch for them the glyphs must be a text font in
    // code page 437 drawn in strokes, which Braille cells, dots, are not:
    // their fonts have tables.
    if (!tableVouches && !(looksLikeText(glyphs, lines, kCodePage437Text) && drawnInStrokes(glyphs, header.glyphCount, lines)))
        return std::nullopt;
    return header;
}

std::optional<PsfHeader> psf2HeaderAt(std::span<const uint8_t> bytes, int64_t bytesToEnd, bool windowReachesEnd) {
    if (bytes.size() < kPsf2HeaderBytes) return std::nullopt;
    const uint8_t* field = bytes.data() + 4;
    const uint32_t version = le32(field), headerSize = le32(field + 4), flags = le32(field + 8),
                   length = le32(field + 12), glyphBytes = le32(field + 16), height = le32(field + 20),
                   width = le32(field + 24);
    if (version != 0 || headerSize < kPsf2HeaderBytes || (flags & ~kPsf2FlagTable) != 0) return std::nullopt;
    // Bounded before they are multiplied; layoutIsValid below says what the program shows.
    if (length == 0 || length > uint32_t(kMaxGlyphCount) || width == 0 || width > uint32_t(kMaxCellWidth) ||
        height == 0 || height > uint32_t(kMaxCellHeight) || glyphBytes != height * ((width + 7) / 8))
        return std::nullopt;
    const PsfHeader header{2, int32_t(length), int32_t(width), int32_t(height), int64_t{headerSize},
                           (flags & kPsf2FlagTable) != 0};
    const int64_t glyphsEnd = header.glyphsAt + int64_t{length} * glyphBytes;
    if (glyphsEnd > bytesToEnd) return std::nullopt;
    if (!header.unicodeTable || glyphsEnd > int64_t(bytes.size())) return header;
    const TableWalk walk = walkTable(bytes.subspan(size_t(glyphsEnd)), header.glyphCount, nextPsf2Token);
    if (walk.end == TableWalk::Malformed || (walk.end == TableWalk::CutShort && windowReachesEnd))
        return std::nullopt;
    return header;
}

}  // namespace

std::optional<PsfHeader> psfHeaderAt(std::span<const uint8_t> bytes, int64_t bytesToEnd) {
    if (bytesToEnd < 0) return std::nullopt;
    bytes = bytes.first(std::min(bytes.size(), size_t(bytesToEnd)));
    const bool windowReachesEnd = int64_t(bytes.size()) == bytesToEnd;
    std::optional<PsfHeader> header;
    if (bytes.size() >= std::size(kPsf2Magic) && std::equal(std::begin(kPsf2Magic), std::end(kPsf2Magic), bytes.begin()))
        header = psf2HeaderAt(bytes, bytesToEnd, windowReachesEnd);
    else if (bytes.size() >= std::size(kPsf1Magic) && std::equal(std::begin(kPsf1Magic), std::end(kPsf1Magic), bytes.begin()))
        header = psf1HeaderAt(bytes, windowReachesEnd);
    // A font the program cannot lay out it cannot show either.
    if (header && !layoutIsValid(layoutOf(*header))) return std::nullopt;
    return header;
}

Layout layoutOf(const PsfHeader& header) {
    return glyphAfterGlyphLayout(header.width, header.height, header.glyphCount);
}

bool mayBePsfHeader(const uint8_t* bytes) {
    if (std::equal(std::begin(kPsf1Magic), std::end(kPsf1Magic), bytes))
        return psf1ModeAndLinesFit(bytes[2], bytes[3]);
    return std::equal(std::begin(kPsf2Magic), std::end(kPsf2Magic), bytes);
}

}  // namespace glyph
