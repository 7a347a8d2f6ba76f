/*
 * Measures each character's ink on its own, then tests the totals against fixed limits. Every
 * offset must lie within formWidth * 8, since pixels are read unchecked. Characters without ink
 * are left out of all totals, so blank codes don't sway the result.
 */
#include "finder/gemform.h"

#include <algorithm>
#include <unordered_set>

namespace glyph {

namespace {

class Form {
public:
    Form(const uint8_t* bytes, uint16_t width) : bytes_(bytes), width_(width) {}
    bool pixel(uint32_t x, int line) const {
        // The leftmost pixel is a byte's highest bit: x = 10 reads bit 5 of byte 1.
        return bytes_[size_t(line) * width_ + x / 8] >> (7 - x % 8) & 1;
    }

private:
    const uint8_t* bytes_;
    uint16_t width_;
};

struct GlyphInk {
    int pixels = 0, lines = 0, joinedLines = 0, top = -1, bottom = -1;
    uint64_t hash = 1469598103934665603u;
};

GlyphInk inkOf(const Form& form, uint32_t from, uint32_t to, int height) {
    GlyphInk ink;
    for (int line = 0; line < height; ++line) {
        bool inked = false, joined = false;
        for (uint32_t x = from; x < to; ++x) {
            const bool on = form.pixel(x, line);
            // Blank pixels are hashed too, so one drawing placed differently in its cell makes
            // another shape.
            ink.hash = (ink.hash ^ (on ? 1u : 0u)) * 1099511628211u;
            if (!on) continue;
            ++ink.pixels;
            inked = true;
            for (int near : {line - 1, line + 1}) {
                if (near < 0 || near >= height || joined) continue;
                // Diagonal neighbours count, but the range stays inside the cell so the next
                // character's ink can't join a line.
                for (uint32_t nx = x > from ? x - 1 : x; nx <= x + 1 && nx < to; ++nx)
                    if (form.pixel(nx, near)) joined = true;
            }
        }
        if (!inked) continue;
        ++ink.lines;
        ink.joinedLines += joined;
        if (ink.top < 0) ink.top = line;
        ink.bottom = line;
    }
    return ink;
}

}  // namespace

bool gemFormLooksLikeGlyphs(std::span<const uint16_t> offsets, uint16_t formWidth, uint16_t formHeight,
                            const uint8_t* form) {
    const Form bits(form, formWidth);
    int inked = 0, fullHeight = 0;
    int64_t pixels = 0, area = 0, lines = 0, joinedLines = 0;
    std::unordered_set<uint64_t> shapes;
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
        const GlyphInk ink = inkOf(bits, offsets[i], offsets[i + 1], formHeight);
        if (ink.pixels == 0) continue;
        ++inked;
        shapes.insert(ink.hash);
        pixels += ink.pixels;
        area += int64_t{offsets[i + 1] - offsets[i]} * formHeight;
        lines += ink.lines;
        joinedLines += ink.joinedLines;
        fullHeight += ink.top == 0 && ink.bottom == formHeight - 1;
    }
    // With 20 inked characters in 8 x 16 cells, area is 2560: at most 1152 pixels and 10
    // full-height characters pass.
    return inked >= kFewestGemGlyphs && int(shapes.size()) >= kFewestGemGlyphs && pixels * 100 <= area * 45 &&
           joinedLines * 4 >= lines * 3 && fullHeight * 2 <= inked;
}

}  // namespace glyph
