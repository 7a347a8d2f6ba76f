#pragma once
// GEM font files and ROM-like images built by hand for the finder's tests,
// independently of the program's own GEM writer: any character range, either
// byte order, pointers counted from the header or absolute.

#include <cstdint>
#include <string>
#include <vector>

namespace glyph::testsupport {

struct GemBuild {
    bool motorola = false;
    std::string faceName = "Test face";
    uint16_t pointSize = 10;
    uint16_t firstChar = 0, lastChar = 255;
    std::vector<uint16_t> widths;  // per character; empty: all `cellWidth`
    uint16_t cellWidth = 8;
    uint16_t formHeight = 8;
    std::vector<uint8_t> form;     // empty: a pattern of the right size
    uint16_t flags = 0x0008;
    // Added to every pointer: 0 in a font file, the header's absolute address
    // in a ROM.
    uint32_t pointerBase = 0;
};

inline void put16(std::vector<uint8_t>& out, size_t at, uint32_t value, bool motorola) {
    out[at + (motorola ? 0 : 1)] = static_cast<uint8_t>(value >> 8);
    out[at + (motorola ? 1 : 0)] = static_cast<uint8_t>(value);
}
inline void put32(std::vector<uint8_t>& out, size_t at, uint32_t value, bool motorola) {
    put16(out, at + (motorola ? 0 : 2), value >> 16, motorola);
    put16(out, at + (motorola ? 2 : 0), value & 0xFFFF, motorola);
}

// Header, character offset table, form, in that order.
inline std::vector<uint8_t> buildGem(const GemBuild& b) {
    const size_t count = size_t{b.lastChar} - b.firstChar + 1;
    std::vector<uint16_t> widths = b.widths.empty() ? std::vector<uint16_t>(count, b.cellWidth) : b.widths;
    std::vector<uint32_t> offsets{0};
    uint16_t widest = 0;
    for (uint16_t w : widths) {
        offsets.push_back(offsets.back() + w);
        widest = std::max(widest, w);
    }
    const uint32_t formWidth = (offsets.back() + 15) / 16 * 2;
    const uint32_t tableAt = 88, dataAt = tableAt + 2 * static_cast<uint32_t>(offsets.size());
    std::vector<uint8_t> out(dataAt);
    const bool m = b.motorola;
    put16(out, 0, 7, m);
    put16(out, 2, b.pointSize, m);
    for (size_t i = 0; i < b.faceName.size() && i < 32; ++i) out[4 + i] = static_cast<uint8_t>(b.faceName[i]);
    put16(out, 36, b.firstChar, m);
    put16(out, 38, b.lastChar, m);
    const uint16_t h = b.formHeight;
    put16(out, 40, h - 2, m);
    put16(out, 42, h - 3, m);
    put16(out, 44, h / 2, m);
    put16(out, 46, 1, m);
    put16(out, 48, 1, m);
    put16(out, 50, widest, m);
    put16(out, 52, widest, m);
    put16(out, 62, 0x5555, m);
    put16(out, 64, 0x5555, m);
    put16(out, 66, b.flags, m);
    put32(out, 72, b.pointerBase + tableAt, m);
    put32(out, 76, b.pointerBase + dataAt, m);
    put16(out, 80, formWidth, m);
    put16(out, 82, h, m);
    for (size_t i = 0; i < offsets.size(); ++i) put16(out, tableAt + 2 * i, offsets[i], m);
    std::vector<uint8_t> form = b.form;
    if (form.empty()) {
        // Small drawings, different for each character: a stem, a bar on
        // the left and one on the right at rows chosen by the code, with a blank line above and below.
        form.resize(size_t{formWidth} * h);
        auto ink = [&](uint32_t x, int row) { form[size_t(row) * formWidth + x / 8] |= static_cast<uint8_t>(0x80 >> x % 8); };
        const int rows = h > 2 ? h - 2 : 1;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t x = offsets[i], w = offsets[i + 1] - x;
            if (w == 0 || h < 3 || b.firstChar + i == ' ') continue;
            for (int row = 1; row <= rows; ++row) ink(x, row);
            for (uint32_t dx = 1; dx <= w / 2; ++dx) ink(x + dx, 1 + int(i % size_t(rows)));
            for (uint32_t dx = w / 2 + 1; dx < w; ++dx) ink(x + dx, 1 + int(i / size_t(rows) % size_t(rows)));
        }
    }
    out.insert(out.end(), form.begin(), form.end());
    return out;
}

// The start of a TOS ROM image made for address `base`: a branch, a
// version, the reset address and os_beg at offset 8, big-endian.
inline std::vector<uint8_t> romHeader(uint32_t base, size_t size) {
    std::vector<uint8_t> out(size, 0);
    out[0] = 0x60;
    out[1] = 0x2E;
    put16(out, 2, 0x0206, true);
    put32(out, 4, base + 0x30, true);
    put32(out, 8, base, true);
    return out;
}

}  // namespace glyph::testsupport
