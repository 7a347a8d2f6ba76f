#include "testsupport/freetypefont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <memory>
#include <stdexcept>

namespace glyph::testsupport {

namespace {

void check(FT_Error error, const std::string& what) {
    if (error) throw std::runtime_error("FreeType: " + what + " failed, error " + std::to_string(error));
}

FT_Int32 loadFlagsOf(FreeTypeMode mode) {
    switch (mode) {
        case FreeTypeMode::Hinted: return FT_LOAD_DEFAULT;
        case FreeTypeMode::Unhinted: return FT_LOAD_NO_HINTING;
        case FreeTypeMode::Light: return FT_LOAD_TARGET_LIGHT;
        case FreeTypeMode::AutoHinted: return FT_LOAD_FORCE_AUTOHINT;
        case FreeTypeMode::Monochrome: return FT_LOAD_TARGET_MONO;
    }
    return FT_LOAD_DEFAULT;
}

// The pixel of a drawn bitmap, 0 to 255.
int coverageAt(const FT_Bitmap& bitmap, unsigned row, unsigned x) {
    const unsigned char* line = bitmap.buffer + long(row) * bitmap.pitch;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (line[x / 8] >> (7 - x % 8) & 1) ? 255 : 0;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) return line[x] * 255 / (bitmap.num_grays - 1);
    throw std::runtime_error("FreeType drew a bitmap of pixel mode " + std::to_string(bitmap.pixel_mode));
}

}  // namespace

FreeTypeFont drawWithFreeType(const std::vector<uint8_t>& bytes, FreeTypeMode mode, int pixelSize, bool outlinesOnly) {
    FT_Library library = nullptr;
    check(FT_Init_FreeType(&library), "FT_Init_FreeType");
    const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libraryOwner(library, FT_Done_FreeType);
    FT_Face face = nullptr;
    check(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face), "FT_New_Memory_Face");
    const std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceOwner(face, FT_Done_Face);

    FreeTypeFont font;
    font.numGlyphs = int(face->num_glyphs);
    font.scalable = FT_IS_SCALABLE(face);
    for (int i = 0; i < face->num_fixed_sizes; ++i) font.strikes.push_back(face->available_sizes[i].height);
    font.family = face->family_name ? face->family_name : "";
    font.style = face->style_name ? face->style_name : "";
    FT_UInt id = 0;
    for (FT_ULong character = FT_Get_First_Char(face, &id); id != 0; character = FT_Get_Next_Char(face, character, &id))
        font.cmap[char32_t(character)] = id;

    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    const auto date = [](const FT_ULong halves[2]) { return int64_t(uint64_t(halves[0]) << 32 | (halves[1] & 0xFFFFFFFF)); };
    if (head) font.created = date(head->Created), font.modified = date(head->Modified);
    if (pixelSize == 0) {
        pixelSize = font.scalable && head ? head->Lowest_Rec_PPEM : font.strikes.empty() ? 0 : font.strikes[0];
    }
    font.pixelSize = pixelSize;
    check(FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)), "FT_Set_Pixel_Sizes " + std::to_string(pixelSize));
    const int ascender = font.ascender = int(face->size->metrics.ascender >> 6);
    font.height = ascender - int(face->size->metrics.descender >> 6);

    const FT_Render_Mode renderMode = mode == FreeTypeMode::Monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
    for (int glyph = 0; glyph < font.numGlyphs; ++glyph) {
        const FT_Int32 flags = loadFlagsOf(mode) | (outlinesOnly ? FT_LOAD_NO_BITMAP : 0);
        check(FT_Load_Glyph(face, FT_UInt(glyph), flags), "FT_Load_Glyph " + std::to_string(glyph));
        font.glyphsFromStrike += face->glyph->format == FT_GLYPH_FORMAT_BITMAP;
        check(FT_Render_Glyph(face->glyph, renderMode), "FT_Render_Glyph " + std::to_string(glyph));
        const FT_GlyphSlot slot = face->glyph;
        font.advances.push_back(int(slot->advance.x >> 6));
        if (glyph == 0) font.width = font.advances[0];
        TCharMatrix& cells = font.glyphs.emplace_back(size_t(font.height), std::vector<uint8_t>(size_t(std::max(font.width, 0))));
        for (unsigned row = 0; row < slot->bitmap.rows; ++row)
            for (unsigned x = 0; x < slot->bitmap.width; ++x) {
                const int coverage = coverageAt(slot->bitmap, row, x);
                if (coverage == 0) continue;
                font.greyPixels += coverage != 255;
                const long cellRow = long(ascender) - slot->bitmap_top + long(row), cellX = slot->bitmap_left + long(x);
                const bool inside = cellRow >= 0 && cellRow < font.height && cellX >= 0 && cellX < font.width;
                if (!inside) ++font.inkOutsideCell;
                else if (coverage >= 128) cells[size_t(cellRow)][size_t(cellX)] = 1;
            }
    }
    return font;
}

}  // namespace glyph::testsupport
