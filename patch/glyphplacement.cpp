#include "patch/glyphplacement.h"

#include <optional>
#include <unordered_map>

#include "base/errors.h"
#include "charsets/charactermap.h"
#include "font/glyphcharacters.h"
#include "font/kindname.h"
#include "font/measuredmetrics.h"

namespace glyph {

namespace {

constexpr int32_t kAsciiCount = 128;

// Where a glyph of the file goes, by what the file says of it.
struct Claim {
    std::optional<char32_t> character;  // what the file or its code set calls it
    std::optional<int32_t> code;        // its code, where no character is known
    std::optional<int32_t> place;       // the kind's glyph, if the kind has one
};

class Places {
public:
    explicit Places(const Layout& layout) : layout_(layout) {
        const UnicodeMap unicode = unicodeOfGlyphs(layout);
        for (int32_t g = 0; g < layout.glyphCount; ++g)
            if (unicode[size_t(g)] != kNoUnicode) byCharacter_.emplace(unicode[size_t(g)], g);
    }

    std::optional<int32_t> ofCharacter(char32_t character) const {
        const auto found = byCharacter_.find(character);
        return found == byCharacter_.end() ? std::nullopt : std::optional<int32_t>(found->second);
    }
    std::optional<int32_t> ofCode(int32_t code) const {
        const int64_t g = int64_t{code} - layout_.firstCode;
        return g >= 0 && g < layout_.glyphCount ? std::optional<int32_t>(int32_t(g)) : std::nullopt;
    }

    std::vector<Claim> claimsOf(const FontFile& file, const FontFileGlyph& glyph) const {
        std::vector<Claim> claims;
        switch (file.meaning) {
            case GlyphMeaning::Unicode:
                for (const char32_t character : glyph.characters) claims.push_back({character, std::nullopt, ofCharacter(character)});
                break;
            case GlyphMeaning::CodesInSet:
                if (!glyph.code) break;
                if (file.codeSet == layout_.characters) {
                    claims.push_back({std::nullopt, glyph.code, ofCode(*glyph.code)});
                } else if (const char32_t character = unicodeOf(file.codeSet, *glyph.code); character != kNoUnicode) {
                    claims.push_back({character, std::nullopt, ofCharacter(character)});
                } else {
                    claims.push_back({std::nullopt, glyph.code, std::nullopt});
                }
                break;
            case GlyphMeaning::Position:
                if (glyph.code) claims.push_back({std::nullopt, glyph.code, ofCode(*glyph.code)});
                break;
        }
        return claims;
    }

private:
    const Layout& layout_;
    std::unordered_map<char32_t, int32_t> byCharacter_;
};

// The file's glyph drawn in the kind's cell, moved down by `shift` rows;
// none when ink of it falls outside.
std::optional<TCharMatrix> drawnInCell(const FontFileGlyph& glyph, const Layout& layout, int32_t shift) {
    TCharMatrix matrix(size_t(layout.height), std::vector<uint8_t>(size_t(layout.width)));
    for (size_t row = 0; row < glyph.cells.size(); ++row)
        for (size_t x = 0; x < glyph.cells[row].size(); ++x) {
            if (!glyph.cells[row][x]) continue;
            const int64_t y = int64_t(row) + glyph.top + shift, column = int64_t(x) + glyph.left;
            if (y < 0 || y >= layout.height || column < 0 || column >= layout.width) return std::nullopt;
            matrix[size_t(y)][size_t(column)] = 1;
        }
    return matrix;
}

// The file's baseline row: its own, or measured from its capitals A-Z.
int32_t baselineOf(const FontFile& file) {
    if (file.baselineRow) return *file.baselineRow;
    const Layout cell = glyphAfterGlyphLayout(file.width, file.height, kAsciiCount);
    TFontSymbols ascii(size_t(kAsciiCount), TCharMatrix(size_t(file.height), std::vector<uint8_t>(size_t(file.width))));
    const Places asciiPlaces(cell);
    for (const FontFileGlyph& glyph : file.glyphs) {
        std::optional<int32_t> code;
        if (file.meaning == GlyphMeaning::Unicode) {
            for (const char32_t character : glyph.characters)
                if (character < char32_t(kAsciiCount)) code = int32_t(character);
        } else if (glyph.code && *glyph.code >= 0 && *glyph.code < kAsciiCount) {
            code = glyph.code;
        }
        if (!code) continue;
        if (std::optional<TCharMatrix> drawn = drawnInCell(glyph, cell, 0)) ascii[size_t(*code)] = std::move(*drawn);
    }
    return measuredMetrics(cell, ascii).top;
}

}  // namespace

PlacementReport placeGlyphs(const FontFile& file, const Layout& layout, int32_t baselineRow, bool fit,
                            TFontSymbols& glyphs) {
    const bool sameCell = file.width == layout.width && file.height == layout.height;
    if (!sameCell && !fit)
        throw GlyphError(otherCellText(file.width, file.height, kindName(layout), layout.width, layout.height));
    const int32_t shift = sameCell ? 0 : baselineRow - baselineOf(file);

    PlacementReport report;
    const Places places(layout);
    std::vector<bool> taken(size_t(layout.glyphCount));
    for (const FontFileGlyph& glyph : file.glyphs) {
        std::optional<std::optional<TCharMatrix>> drawn;  // drawn once, for the first place it claims
        for (const Claim& claim : places.claimsOf(file, glyph)) {
            if (!claim.place) {
                if (claim.character) report.charactersWithoutPlace.push_back(*claim.character);
                else report.codesWithoutPlace.push_back(*claim.code);
                continue;
            }
            if (taken[size_t(*claim.place)]) continue;
            if (!drawn) drawn = drawnInCell(glyph, layout, shift);
            if (!*drawn) {
                if (claim.character) report.charactersTooLarge.push_back(*claim.character);
                else report.codesTooLarge.push_back(*claim.code);
                continue;
            }
            taken[size_t(*claim.place)] = true;
            glyphs[size_t(*claim.place)] = **drawn;
            ++report.replaced;
        }
    }
    report.kept = layout.glyphCount - report.replaced;
    return report;
}

}  // namespace glyph
