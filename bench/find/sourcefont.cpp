#include "sourcefont.h"

#include <zlib.h>

#include <sstream>
#include <stdexcept>

#include "charsets/charsetinfo.h"

namespace glyph::bench {

namespace {

std::vector<uint8_t> readMaybeGzipped(const std::string& path) {
    gzFile in = gzopen(path.c_str(), "rb");
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    int got;
    while ((got = gzread(in, buffer, sizeof buffer)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    gzclose(in);
    return bytes;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b.at(at)} | uint32_t{b.at(at + 1)} << 8 | uint32_t{b.at(at + 2)} << 16 | uint32_t{b.at(at + 3)} << 24;
}

void readGlyphs(SourceFont& font, const std::vector<uint8_t>& b, size_t at, size_t count, size_t charSize) {
    const size_t rowBytes = size_t(font.width + 7) / 8;
    for (size_t g = 0; g < count; ++g) {
        std::vector<uint32_t> rows(size_t(font.height));
        for (size_t r = 0; r < rows.size(); ++r) {
            uint32_t v = 0;
            for (size_t k = 0; k < rowBytes; ++k) v = v << 8 | b.at(at + g * charSize + r * rowBytes + k);
            rows[r] = v >> (rowBytes * 8 - size_t(font.width));
        }
        font.glyphs.push_back(rows);
    }
}

// UTF-8 characters up to a 0xFE (sequences follow) or 0xFF byte.
void readUtf8Entries(SourceFont& font, const std::vector<uint8_t>& b, size_t at) {
    for (size_t g = 0; g < font.glyphs.size() && at < b.size(); ++g) {
        bool inSequence = false;
        while (at < b.size() && b[at] != 0xFF) {
            if (b[at] == 0xFE) {
                inSequence = true;
                ++at;
                continue;
            }
            const uint8_t lead = b[at];
            const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
            char32_t c = extra ? lead & (0x3F >> extra) : lead;
            for (int k = 1; k <= extra && at + size_t(k) < b.size(); ++k) c = c << 6 | (b[at + size_t(k)] & 0x3F);
            at += size_t(extra) + 1;
            if (!inSequence) font.byCharacter.emplace(c, g);
        }
        ++at;
    }
}

SourceFont readBdf(const std::vector<uint8_t>& bytes) {
    SourceFont font;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line, word;
    int ascent = 0;
    long encoding = -1;
    int bbw = 0, bbh = 0, bbx = 0, bby = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        words >> word;
        if (word == "FONTBOUNDINGBOX") words >> font.width >> font.height >> bbx >> bby, ascent = font.height + bby;
        else if (word == "ENCODING") words >> encoding;
        else if (word == "BBX") words >> bbw >> bbh >> bbx >> bby;
        else if (word == "BITMAP") {
            std::vector<uint32_t> rows(size_t(font.height));
            const int top = ascent - (bbh + bby);
            for (int r = 0; r < bbh && std::getline(in, line); ++r) {
                const uint32_t v = uint32_t(std::stoul(line, nullptr, 16));
                const int bits = int(line.size()) * 4;
                const uint32_t pixels = v >> (bits - bbw);
                const int row = top + r;
                if (row >= 0 && row < font.height) rows[size_t(row)] = (pixels << (font.width - bbw)) >> bbx;
            }
            if (encoding >= 0) font.byCharacter.emplace(char32_t(encoding), font.glyphs.size());
            font.glyphs.push_back(rows);
        }
    }
    if (font.glyphs.empty()) throw std::runtime_error("no glyphs");
    font.positional = false;
    return font;
}

}  // namespace

SourceFont readSourceFont(const std::string& path) {
    const std::vector<uint8_t> b = readMaybeGzipped(path);
    SourceFont font;
    if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
        const uint8_t mode = b[2];
        const size_t count = (mode & 1) ? 512 : 256, charSize = b[3];
        font.width = 8, font.height = int(charSize);
        readGlyphs(font, b, 4, count, charSize);
        if (mode & 6) {
            size_t at = 4 + count * charSize;
            for (size_t g = 0; g < count && at + 1 < b.size(); ++g) {
                bool inSequence = false;
                for (;;) {
                    const char32_t v = char32_t(b.at(at) | b.at(at + 1) << 8);
                    at += 2;
                    if (v == 0xFFFF) break;
                    if (v == 0xFFFE) inSequence = true;
                    else if (!inSequence) font.byCharacter.emplace(v, g);
                }
            }
        }
        return font;
    }
    if (b.size() >= 32 && le32(b, 0) == 0x864AB572) {
        const size_t headerSize = le32(b, 8), flags = le32(b, 12), count = le32(b, 16), charSize = le32(b, 20);
        font.height = int(le32(b, 24)), font.width = int(le32(b, 28));
        readGlyphs(font, b, headerSize, count, charSize);
        if (flags & 1) readUtf8Entries(font, b, headerSize + count * charSize);
        return font;
    }
    if (b.size() >= 9 && std::string(b.begin(), b.begin() + 9) == "STARTFONT") return readBdf(b);
    throw std::runtime_error("not a PSF or BDF font");
}

const FontKind* kindFor(const SourceFont& font) {
    int below = 0;
    for (const FontKind& kind : kFontKinds) {
        if (font.width <= kind.layout.width && font.height <= kind.layout.height && font.height > below) return &kind;
        below = kind.layout.height;
    }
    return nullptr;
}

std::vector<uint8_t> toKindLayout(const SourceFont& font, const FontKind& kind, int leftPad) {
    std::vector<uint8_t> out(size_t(kind.layout.height) * size_t(kind.layout.bytesPerRow));
    const CharacterTable& atari = characterTableOf(CharacterSet::AtariSt);
    const int topPad = (kind.layout.height - font.height) / 2;
    for (int code = 0; code < 256; ++code) {
        const std::vector<uint32_t>* glyph = nullptr;
        const bool picture = code < 32 || code == 127;
        if (font.byCharacter.empty() || (picture && font.positional)) {
            if (size_t(code) < font.glyphs.size()) glyph = &font.glyphs[size_t(code)];
        } else if (auto found = font.byCharacter.find(picture ? char32_t(code) : atari[size_t(code)]);
                   found != font.byCharacter.end()) {
            glyph = &font.glyphs[found->second];
        }
        if (!glyph) continue;
        for (int r = 0; r < font.height && r + topPad < kind.layout.height; ++r) {
            const uint32_t row = (*glyph)[size_t(r)];
            for (int x = 0; x < font.width && x + leftPad < kind.layout.width; ++x) {
                if (!((row >> (font.width - 1 - x)) & 1)) continue;
                const size_t bit = size_t(code * kind.layout.width + x + leftPad);
                out[size_t(r + topPad) * size_t(kind.layout.bytesPerRow) + bit / 8] |= uint8_t(0x80 >> (bit % 8));
            }
        }
    }
    return out;
}

}  // namespace glyph::bench
