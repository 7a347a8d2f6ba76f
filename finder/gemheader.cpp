#include "finder/gemheader.h"

#include <algorithm>
#include <array>
#include <vector>

#include "finder/gemform.h"

namespace glyph {

namespace {

constexpr size_t kFaceNameBytes = 32;
constexpr uint16_t kMaxFormHeight = 512;
constexpr uint16_t kMaxPointSize = 999;
// Writers round the form's lines up to whole words, some a little more.
constexpr uint32_t kSpareFormBytes = 16;

// The widest form, in bytes, whose characters end `bits` bits into its lines.
constexpr uint32_t widestFormFor(uint32_t bits) { return (bits + 15) / 16 * 2 + kSpareFormBytes; }

class FieldReader {
public:
    FieldReader(const uint8_t* bytes, ByteOrder order) : bytes_(bytes), order_(order) {}
    uint16_t u16(size_t at) const {
        const uint8_t a = bytes_[at], b = bytes_[at + 1];
        return order_ == ByteOrder::Intel ? static_cast<uint16_t>(a | b << 8) : static_cast<uint16_t>(a << 8 | b);
    }
    uint32_t u32(size_t at) const {
        const uint32_t low = u16(at), high = u16(at + 2);
        return order_ == ByteOrder::Intel ? (high << 16 | low) : (low << 16 | high);
    }

private:
    const uint8_t* bytes_;
    ByteOrder order_;
};

bool isControl(uint8_t c) { return c < 0x20 || c == 0x7F; }

std::optional<std::string> faceNameOf(const uint8_t* header) {
    std::string name;
    for (size_t i = 0; i < kFaceNameBytes; ++i) {
        const uint8_t c = header[kGemFaceNameAt + i];
        if (c == 0) break;
        if (isControl(c)) return std::nullopt;  // no name holds control characters
        name.push_back(static_cast<char>(c));
    }
    return name;
}

// Where a pointer of the header at `headerAt` leads, for each way of
// counting, in the order they are tried.
std::vector<int64_t> placesOf(uint32_t pointer, int64_t headerAt, const PointerBases& bases) {
    std::vector<int64_t> places{headerAt + pointer};
    if (bases.romBase && pointer >= *bases.romBase) places.push_back(int64_t{pointer} - *bases.romBase);
    places.push_back(pointer);
    return places;
}

// Whether `count` entries of a character offset table, read in `order`,
// rise from 0 by steps no wider than `widest`, within `formBits`; they go to
// `table` when it is given.
bool entriesRise(std::span<const uint8_t> bytes, ByteOrder order, uint16_t widest, uint32_t formBits,
                 uint16_t* table = nullptr) {
    const FieldReader reader(bytes.data(), order);
    uint16_t last = 0;
    for (size_t i = 0; i < bytes.size() / 2; ++i) {
        const uint16_t entry = reader.u16(2 * i);
        if (entry > formBits || entry < last || entry - last > widest || (i == 0 && entry != 0)) return false;
        if (table) table[i] = entry;
        last = entry;
    }
    return true;
}

// The character offset table at `place`, when it rises monotonically from
// 0, no step is wider than the widest character or cell the header declares
// and the form is as wide as the characters need, rounded up to whole
// 16-bit words, give or take a few spare bytes.
std::optional<std::vector<uint16_t>> offsetTableAt(const ByteSource& source, int64_t place,
                                                   const GemHeaderFields& fields, ByteOrder order) {
    const size_t entries = size_t{fields.lastChar} - fields.firstChar + 2;
    const uint32_t formBits = uint32_t{fields.formWidth} * 8;
    const uint16_t widest = std::max(fields.maxCharWidth, fields.maxCellWidth);
    // The tables that chance makes in code nearly all fail in their first
    // entries: a read of those few bytes, which the source may keep in a
    // small page, tells most of them.
    std::array<uint8_t, 8> first;
    static_assert(first.size() / 2 <= kFewestGemGlyphs + 1, "every table has as many entries");
    if (!source.readAt(place, first) || !entriesRise(first, order, widest, formBits)) return std::nullopt;
    std::vector<uint8_t> bytes(entries * 2);
    std::vector<uint16_t> table(entries);
    if (!source.readAt(place, bytes) || !entriesRise(bytes, order, widest, formBits, table.data())) return std::nullopt;
    if (table.back() == 0 || fields.formWidth > widestFormFor(table.back())) return std::nullopt;
    return table;
}

// The kind whose layout a form of these fields and this table has.
const FontKind* kindOfForm(const GemHeaderFields& fields, const std::vector<uint16_t>& table) {
    if (fields.firstChar != 0 || fields.lastChar != 255) return nullptr;
    for (const FontKind& kind : kFontKinds) {
        if (fields.formHeight != kind.layout.height || fields.formWidth != kind.layout.bytesPerRow) continue;
        for (size_t c = 0; c < table.size(); ++c)
            if (table[c] != c * static_cast<size_t>(kind.layout.width)) return nullptr;
        return &kind;
    }
    return nullptr;
}

// A header whose form lies past the file's end (a file cut short) has only
// itself to show: the guide lines in the order fonts usually give them,
// distances from the baseline up to the top line, the capitals' and the
// small letters' tops, and down to the descenders and the bottom line.
bool standsWithoutForm(const GemHeaderFields& f) {
    return f.half <= f.ascent && f.ascent <= f.top && f.descent <= f.bottom && f.top + f.bottom <= f.formHeight;
}

std::optional<GemFontHeader> resolve(const ByteSource& source, int64_t at, ByteOrder order,
                                     const GemHeaderFields& fields, const PointerBases& bases) {
    for (int64_t tablePlace : placesOf(fields.offsetTable, at, bases)) {
        // The form is counted the way the table was.
        const int64_t dataPlace = tablePlace - fields.offsetTable + fields.formData;
        const int64_t formBytes = int64_t{fields.formWidth} * fields.formHeight;
        const bool formInFile = dataPlace >= 0 && dataPlace <= source.size() && formBytes <= source.size() - dataPlace;
        if (!formInFile && !standsWithoutForm(fields)) continue;
        std::optional<std::vector<uint16_t>> table = offsetTableAt(source, tablePlace, fields, order);
        if (!table) continue;
        GemFontHeader found{at, order, fields, std::nullopt, nullptr};
        if (formInFile) {
            // Tables that hold together by chance lead to a form of data.
            std::vector<uint8_t> form(static_cast<size_t>(formBytes));
            if (!source.readAt(dataPlace, form) ||
                !gemFormLooksLikeGlyphs(*table, fields.formWidth, fields.formHeight, form.data()))
                continue;
            found.dataAt = dataPlace;
            found.kind = kindOfForm(fields, *table);
        }
        return found;
    }
    return std::nullopt;
}

}  // namespace

bool nameStartsWithControl(const uint8_t* header) {
    const uint8_t first = header[kGemFaceNameAt], second = header[kGemFaceNameAt + 1];
    return first != 0 && (isControl(first) || (second != 0 && isControl(second)));
}

std::optional<GemHeaderFields> readGemHeaderFields(std::span<const uint8_t, kGemHeaderBytes> header,
                                                   ByteOrder order) {
    const FieldReader read(header.data(), order);
    GemHeaderFields f;
    f.pointSize = read.u16(kGemPointSizeAt);
    f.firstChar = read.u16(kGemFirstCharAt);
    f.lastChar = read.u16(kGemLastCharAt);
    f.top = read.u16(40);
    f.ascent = read.u16(42);
    f.half = read.u16(44);
    f.descent = read.u16(46);
    f.bottom = read.u16(48);
    f.maxCharWidth = read.u16(kGemMaxCharWidthAt);
    f.maxCellWidth = read.u16(52);
    f.flags = read.u16(66);
    f.offsetTable = read.u32(72);
    f.formData = read.u32(76);
    f.formWidth = read.u16(kGemFormWidthAt);
    f.formHeight = read.u16(kGemFormHeightAt);

    if (f.firstChar >= f.lastChar || f.lastChar > 255) return std::nullopt;
    if (f.formHeight == 0 || f.formHeight > kMaxFormHeight || f.formWidth == 0) return std::nullopt;
    if (f.pointSize == 0 || f.pointSize > kMaxPointSize) return std::nullopt;
    if (f.maxCharWidth == 0 || f.maxCharWidth > uint32_t{f.formWidth} * 8) return std::nullopt;
    // No character is wider than the widest the header declares, so the
    // characters side by side bound the form's width: most headers that
    // chance makes in code fail here, before any table is read.
    const uint32_t widest = std::max(f.maxCharWidth, f.maxCellWidth);
    const uint32_t charactersBits = std::min<uint32_t>(uint32_t(f.lastChar - f.firstChar + 1) * widest, 0xFFFF);
    if (f.formWidth > widestFormFor(charactersBits)) return std::nullopt;
    // The distances from the baseline (top, ascent, half, descent, bottom)
    // are not looked at: GDOS draws without them, and converters write them
    // in any order.
    std::optional<std::string> name = faceNameOf(header.data());
    if (!name) return std::nullopt;
    f.faceName = std::move(*name);
    return f;
}

std::optional<GemFontHeader> findGemHeaderAt(const ByteSource& source, int64_t at,
                                             std::span<const uint8_t, kGemHeaderBytes> header,
                                             const PointerBases& bases) {
    for (ByteOrder order : {ByteOrder::Intel, ByteOrder::Motorola}) {
        std::optional<GemHeaderFields> fields = readGemHeaderFields(header, order);
        // Fewer characters show too little to be told from data, with their
        // form or without it.
        if (!fields || fields->lastChar - fields->firstChar + 1 < kFewestGemGlyphs) continue;
        if (std::optional<GemFontHeader> found = resolve(source, at, order, *fields, bases)) return found;
    }
    return std::nullopt;
}

std::optional<GemFontHeader> findGemHeaderAt(const ByteSource& source, int64_t at, const PointerBases& bases) {
    std::array<uint8_t, kGemHeaderBytes> header;
    if (!source.readAt(at, header)) return std::nullopt;
    return findGemHeaderAt(source, at, header, bases);
}

bool mayBeGemHeader(const uint8_t* h) {
    // Bytes [at, at + 1] of a 16-bit field: high, low in Motorola order.
    auto some = [&](size_t at) { return (h[at] | h[at + 1]) != 0; };
    const bool present = some(kGemFormHeightAt) && some(kGemPointSizeAt) && some(kGemFormWidthAt) && some(kGemMaxCharWidthAt);
    const size_t first = kGemFirstCharAt, last = kGemLastCharAt, height = kGemFormHeightAt, points = kGemPointSizeAt;
    constexpr int span = kFewestGemGlyphs - 1;
    const bool intel = h[first + 1] == 0 && h[last + 1] == 0 && h[height + 1] < 3 && h[first] + span <= h[last] && h[points + 1] < 4;
    const bool motorola = h[first] == 0 && h[last] == 0 && h[height] < 3 && h[first + 1] + span <= h[last + 1] && h[points] < 4;
    return present && (intel || motorola) && !nameStartsWithControl(h);
}

}  // namespace glyph
