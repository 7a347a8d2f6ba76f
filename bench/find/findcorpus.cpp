// Recall and false lines of `find` on a corpus built here: real fonts of
// other systems (PSF, BDF) laid out as TOS fonts, planted at odd offsets in
// slices of real files, and the files alone.
//
//   bench_findcorpus convert FONT OUT           one font in its kind's layout
//   bench_findcorpus measure FONT... -- FILE...  plant each font in each file
//
// bench/find/findcorpus.sh fetches the fonts and runs the measurement.

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "finder/findline.h"
#include "finder/fontfinder.h"
#include "font/signature.h"
#include "io/bytesource.h"
#include "sourcefont.h"

namespace glyph::bench {
namespace {

using Bytes = std::vector<uint8_t>;

struct Planted {
    std::string name;
    int kind;
    Bytes font;
};

Bytes readWhole(const std::string& path, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    Bytes bytes;
    char buffer[65536];
    while (bytes.size() < limit && in.read(buffer, sizeof buffer).gcount() > 0)
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    if (bytes.size() > limit) bytes.resize(limit);
    return bytes;
}

uint64_t nextRandom(uint64_t& state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

std::vector<FoundFont> findIn(const Bytes& bytes) {
    std::vector<FoundFont> lines;
    findFonts(MemorySource(bytes), [&](const FoundFont& f) { lines.push_back(f); });
    return lines;
}

// The fillers: each file as it is, and zlib-compressed.
std::vector<std::pair<std::string, Bytes>> fillersOf(const std::vector<std::string>& paths) {
    std::vector<std::pair<std::string, Bytes>> fillers;
    for (const std::string& path : paths) {
        Bytes bytes = readWhole(path, size_t{32} << 20);
        if (bytes.size() < 4096) continue;
        uLongf packedSize = compressBound(uLong(bytes.size()));
        Bytes packed(packedSize);
        if (compress2(packed.data(), &packedSize, bytes.data(), uLong(bytes.size()), 6) == Z_OK) {
            packed.resize(packedSize);
            fillers.push_back({path + " (deflated)", packed});
        }
        fillers.push_back({path, std::move(bytes)});
    }
    Bytes zeros(1 << 20), noise(1 << 20);
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (uint8_t& b : noise) b = uint8_t(nextRandom(state));
    fillers.push_back({"zeros", zeros});
    fillers.push_back({"noise", noise});
    return fillers;
}

// Every character from 33 to 126 has ink.
bool allPrintablesDrawn(const Bytes& font, const FontKind& kind) {
    for (int c = 33; c <= 126; ++c) {
        bool ink = false;
        for (int r = 0; r < kind.layout.height && !ink; ++r)
            for (int x = 0; x < kind.layout.width && !ink; ++x) {
                const size_t bit = size_t(c * kind.layout.width + x);
                ink = font[size_t(r * kind.layout.bytesPerRow) + bit / 8] & (0x80 >> (bit % 8));
            }
        if (!ink) return false;
    }
    return true;
}

std::string describe(const FoundFont& f) { return findLineText(f); }

int measure(const std::vector<std::string>& fontPaths, const std::vector<std::string>& fillerPaths) {
    std::vector<Planted> fonts;
    for (const std::string& path : fontPaths) {
        try {
            const SourceFont source = readSourceFont(path);
            const FontKind* kind = kindFor(source);
            if (!kind || source.height * 4 < kind->layout.height * 3) continue;  // padded too much to be one of ours
            const std::string name = path.substr(path.find_last_of('/') + 1);
            // Laid out by the Atari's character set, and as the file has it
            // (a PC font keeps its box drawing characters).
            for (bool byCharacter : {true, false}) {
                SourceFont laidOut = source;
                if (!byCharacter) laidOut.byCharacter.clear();
                Bytes font = toKindLayout(laidOut, *kind);
                if (!allPrintablesDrawn(font, *kind)) continue;  // not a font of the Latin letters
                const std::string label = name + (byCharacter ? "" : " (PC layout)");
                fonts.push_back({label, int(kind - kFontKinds.data()), font});
                // The same with characters 0..31 redrawn, as a changed TOS would have them.
                uint64_t state = std::hash<std::string>()(label) | 1;
                for (int r = 0; r < kind->layout.height; ++r)
                    for (int b = 0; b < kind->layout.width * 32 / 8; ++b)
                        font[size_t(r * kind->layout.bytesPerRow + b)] = uint8_t(nextRandom(state) & nextRandom(state));
                fonts.push_back({label + " (0..31 changed)", int(kind - kFontKinds.data()), font});
            }
        } catch (const std::exception&) {
        }
    }
    const auto fillers = fillersOf(fillerPaths);

    // The files alone: every line is a false one, but for signatures, which
    // `find` reports wherever scan would.
    size_t fillerFalse = 0, fillerBytes = 0;
    for (const auto& [name, bytes] : fillers) {
        fillerBytes += bytes.size();
        for (const FoundFont& f : findIn(bytes))
            if (f.method != FindMethod::Signature) {
                ++fillerFalse;
                std::printf("false line in %s alone: %s\n", name.c_str(), describe(f).c_str());
            }
    }

    size_t planted = 0, found = 0, falseLines = 0;
    size_t plantedOf[4] = {}, foundOf[4] = {};
    uint64_t state = 12345;
    for (const Planted& font : fonts)
        for (const auto& [fillerName, filler] : fillers) {
            // A slice of the file around an odd place, the font inside it.
            const size_t slice = std::min<size_t>(filler.size(), 3 * font.font.size() + 4096);
            const size_t from = size_t(nextRandom(state) % (filler.size() - slice + 1));
            const size_t cut = (slice / 2) | 1;
            Bytes image(filler.begin() + long(from), filler.begin() + long(from + cut));
            image.insert(image.end(), font.font.begin(), font.font.end());
            image.insert(image.end(), filler.begin() + long(from + cut), filler.begin() + long(from + slice));
            ++planted, ++plantedOf[font.kind];

            // Lines the slice gives without the font do not count against it.
            Bytes without(filler.begin() + long(from), filler.begin() + long(from + slice));
            std::vector<FoundFont> before = findIn(without);
            bool hit = false;
            for (const FoundFont& f : findIn(image)) {
                if (f.offset == int64_t(cut) && f.what == FoundWhat::Font && f.layout == kFontKinds[size_t(font.kind)].layout && f.method == FindMethod::Shape) {
                    hit = true;
                    continue;
                }
                if (f.method == FindMethod::Signature) continue;
                const bool alreadyThere = std::any_of(before.begin(), before.end(), [&](const FoundFont& b) {
                    const int64_t moved = b.offset >= int64_t(cut) ? b.offset + int64_t(font.font.size()) : b.offset;
                    return moved == f.offset && b.rank() == f.rank();
                });
                if (alreadyThere) continue;
                ++falseLines;
                std::printf("false line: %s in %s: %s\n", font.name.c_str(), fillerName.c_str(), describe(f).c_str());
            }
            if (hit) ++found, ++foundOf[font.kind];
            else {
                std::printf("missed: %s in %s at %s\n", font.name.c_str(), fillerName.c_str(),
                            longOffsetHex(int64_t(cut)).c_str());
                if (const char* folder = std::getenv("FINDCORPUS_KEEP_MISSES")) {
                    const std::string path = std::string(folder) + "/miss" + std::to_string(planted) + ".bin";
                    std::ofstream(path, std::ios::binary)
                        .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
                }
            }
        }

    std::printf("\nfonts planted %zu, found at the exact offset %zu (recall %.1f %%), false lines beside them %zu\n",
                planted, found, planted ? 100.0 * double(found) / double(planted) : 0.0, falseLines);
    for (size_t k = 0; k < 4; ++k)
        std::printf("  %-5s planted %4zu found %4zu\n", kFontKinds[k].name.data(), plantedOf[k], foundOf[k]);
    std::printf("files alone: %zu MiB in %zu files, %zu false lines\n", fillerBytes >> 20, fillers.size(), fillerFalse);
    return 0;
}

int convert(const std::string& from, const std::string& to) {
    const SourceFont source = readSourceFont(from);
    const FontKind* kind = kindFor(source);
    if (!kind) {
        std::fprintf(stderr, "%s fits no kind\n", from.c_str());
        return 1;
    }
    const Bytes font = toKindLayout(source, *kind);
    std::ofstream(to, std::ios::binary).write(reinterpret_cast<const char*>(font.data()), std::streamsize(font.size()));
    std::printf("%s: %s\n", to.c_str(), kind->name.data());
    return 0;
}

}  // namespace
}  // namespace glyph::bench

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "convert") return glyph::bench::convert(args[1], args[2]);
    if (args.size() >= 2 && args[0] == "measure") {
        const auto split = std::find(args.begin() + 1, args.end(), "--");
        return glyph::bench::measure({args.begin() + 1, split},
                                     {split == args.end() ? split : split + 1, args.end()});
    }
    std::fprintf(stderr, "usage: bench_findcorpus convert FONT OUT | measure FONT... -- FILE...\n");
    return 2;
}
