#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/errors.h"
#include "formats/png/pngwriter.h"
#include "io/atomicfile.h"
#include "render/bitmap.h"
#include "testsupport/oscases.h"
#include "testsupport/pngdecode.h"
#include "testsupport/testfiles.h"

namespace {

namespace fs = std::filesystem;
namespace testsupport = glyph::testsupport;
using glyph::Bitmap;
using glyph::ByteSink;
using glyph::GlyphError;
using glyph::kBlack;
using testsupport::openDescriptors;
using testsupport::readFile;
using Bytes = std::vector<uint8_t>;

constexpr size_t kIdatCapacity = 65535;

// ---------------------------------------------------------------- helpers

Bytes encode(const Bitmap& sheet) {
    Bytes file;
    glyph::writePng(
        sheet, [&file](const uint8_t* data, size_t size) { file.insert(file.end(), data, data + size); });
    return file;
}

Bytes pixelsOf(const Bitmap& sheet) {
    return Bytes(sheet.data(), sheet.data() + sheet.stride() * static_cast<size_t>(sheet.height()));
}

void setBlack(Bitmap& sheet, int32_t x, int32_t y) { sheet.fillRect(x, y, x + 1, y + 1, kBlack); }

uint32_t nextRandom(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state;
}

// Blocks of glyph-like strokes, as a font sheet looks.
Bitmap patternSheet(int32_t width, int32_t height) {
    Bitmap sheet(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            int32_t cx = x % 32, cy = y % 36;
            bool inCell = cx > 4 && cx < 27 && cy > 4 && cy < 31;
            if (inCell && (cx / 3 + cy / 4 + (x / 32) * 7 + (y / 36) * 3) % 5 < 2) setBlack(sheet, x, y);
        }
    return sheet;
}

// Black and white at random: deflate finds few matches, so the stream grows
// with the area.
Bitmap noise(int32_t width, int32_t height) {
    Bitmap sheet(width, height);
    uint32_t state = 12345;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (nextRandom(state) >> 31) setBlack(sheet, x, y);
    return sheet;
}

// Bytes that differ from their left neighbours both ways round, so Sub wraps.
Bitmap greys(int32_t width, int32_t height) {
    Bitmap sheet(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (size_t i = 0; i < sheet.stride(); ++i)
            sheet.row(y)[i] = static_cast<uint8_t>(i * 83 + y * 151 + 17);
    return sheet;
}

Bitmap checkerboard(int32_t width, int32_t height) {
    Bitmap sheet(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if ((x + y) % 2) setBlack(sheet, x, y);
    return sheet;
}

// The scan lines the writer should compress, built here on their own: filter
// byte 1, then each byte minus the byte one pixel to its left.
Bytes subFiltered(const Bitmap& sheet) {
    Bytes lines;
    for (int32_t y = 0; y < sheet.height(); ++y) {
        const uint8_t* raw = sheet.row(y);
        lines.push_back(1);
        for (size_t i = 0; i < sheet.stride(); ++i)
            lines.push_back(static_cast<uint8_t>(raw[i] - (i >= 3 ? raw[i - 3] : 0)));
    }
    return lines;
}

// Level 7, 32 KiB window, memLevel 8, default strategy, all input at once.
Bytes deflateWhole(Bytes input) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 7, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes out(deflateBound(&z, input.size()));
    z.next_in = input.data();
    z.avail_in = static_cast<uInt>(input.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::vector<size_t> idatSizes(const std::vector<testsupport::PngChunk>& chunks) {
    std::vector<size_t> sizes;
    for (const auto& chunk : chunks)
        if (chunk.type == "IDAT") sizes.push_back(chunk.data.size());
    return sizes;
}

// ---------------------------------------------------------------- PNG

struct SheetCase {
    const char* name;
    std::function<Bitmap()> make;
};

void PrintTo(const SheetCase& c, std::ostream* os) { *os << c.name; }

class PngSheets : public ::testing::TestWithParam<SheetCase> {};

TEST_P(PngSheets, DecodesToTheSheetWithSubOnEveryLine) {
    Bitmap sheet = GetParam().make();
    testsupport::DecodedPng decoded = testsupport::decodePng(encode(sheet));

    EXPECT_EQ(decoded.header.width, static_cast<uint32_t>(sheet.width()));
    EXPECT_EQ(decoded.header.height, static_cast<uint32_t>(sheet.height()));
    EXPECT_EQ(decoded.pixels, pixelsOf(sheet));
    EXPECT_EQ(decoded.filterTypes, Bytes(static_cast<size_t>(sheet.height()), 1));
}

TEST_P(PngSheets, StreamIsPlainDeflateOfTheFilteredLinesInFullIdats) {
    Bitmap sheet = GetParam().make();
    testsupport::DecodedPng decoded = testsupport::decodePng(encode(sheet));

    ASSERT_GE(decoded.zlibStream.size(), 2u);
    EXPECT_EQ(decoded.zlibStream[0], 0x78);
    EXPECT_EQ(decoded.zlibStream[1], 0xDA);
    EXPECT_EQ(decoded.zlibStream, deflateWhole(subFiltered(sheet)));

    std::vector<size_t> sizes = idatSizes(decoded.chunks);
    ASSERT_FALSE(sizes.empty());
    for (size_t i = 0; i + 1 < sizes.size(); ++i)
        EXPECT_EQ(sizes[i], kIdatCapacity) << "IDAT " << i;
    EXPECT_GE(sizes.back(), 1u);
    EXPECT_LE(sizes.back(), kIdatCapacity);
}

INSTANTIATE_TEST_SUITE_P(Sheets, PngSheets,
                         ::testing::Values(SheetCase{"OneBlackPixel",
                                                     [] {
                                                         Bitmap sheet(1, 1);
                                                         setBlack(sheet, 0, 0);
                                                         return sheet;
                                                     }},
                                           SheetCase{"Checkerboard7x3", [] { return checkerboard(7, 3); }},
                                           SheetCase{"Greys5x4", [] { return greys(5, 4); }},
                                           SheetCase{"Line1000x1", [] { return patternSheet(1000, 1); }},
                                           SheetCase{"Column1x300", [] { return checkerboard(1, 300); }},
                                           SheetCase{"Sheet512x576", [] { return patternSheet(512, 576); }},
                                           SheetCase{"Noise1024x660", [] { return noise(1024, 660); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PngLayout, SignatureHeaderChunkOrderAndEnd) {
    Bytes file = encode(patternSheet(512, 576));

    const Bytes signature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    const Bytes ihdr = {0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x02, 0x00, 0x00,
                        0x00, 0x02, 0x40, 0x08, 0x02, 0x00, 0x00, 0x00, 0x74, 0x42, 0x49, 0xC1};
    const Bytes iend = {0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    ASSERT_GT(file.size(), signature.size() + ihdr.size() + iend.size());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), signature);
    EXPECT_EQ(Bytes(file.begin() + 8, file.begin() + 33), ihdr);
    EXPECT_EQ(Bytes(file.end() - 12, file.end()), iend);

    std::vector<testsupport::PngChunk> chunks = testsupport::readPngChunks(file);
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    for (size_t i = 1; i + 1 < chunks.size(); ++i)
        EXPECT_EQ(chunks[i].type, "IDAT") << "chunk " << i;
    EXPECT_EQ(chunks.back().type, "IEND");
}

TEST(PngLayout, LongStreamSplitsIntoFullIdatsAndARemainder) {
    testsupport::DecodedPng decoded = testsupport::decodePng(encode(noise(1024, 660)));

    // The picture is sized so that its stream needs exactly three chunks.
    size_t streamSize = decoded.zlibStream.size();
    ASSERT_GT(streamSize, 2 * kIdatCapacity);
    ASSERT_LT(streamSize, 3 * kIdatCapacity);
    EXPECT_EQ(idatSizes(decoded.chunks),
              (std::vector<size_t>{kIdatCapacity, kIdatCapacity, streamSize - 2 * kIdatCapacity}));
}

struct FilterCase {
    const char* name;
    std::vector<Bytes> rows;  // raw RGB bytes
    Bytes scanlines;          // what the zlib stream must inflate to
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class PngFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(PngFilter, LinesAreSubFiltered) {
    const FilterCase& c = GetParam();
    Bitmap sheet(static_cast<int32_t>(c.rows[0].size() / 3), static_cast<int32_t>(c.rows.size()));
    for (size_t y = 0; y < c.rows.size(); ++y)
        std::copy(c.rows[y].begin(), c.rows[y].end(), sheet.row(static_cast<int32_t>(y)));

    EXPECT_EQ(testsupport::decodePng(encode(sheet)).scanlines, c.scanlines);
}

constexpr uint8_t W = 0xFF;

INSTANTIATE_TEST_SUITE_P(
    Examples, PngFilter,
    ::testing::Values(FilterCase{"AllWhite",
                                 {{W, W, W, W, W, W, W, W, W, W, W, W}},
                                 {1, W, W, W, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                      FilterCase{"BlackAfterWhite", {{W, W, W, 0, 0, 0}}, {1, W, W, W, 1, 1, 1}},
                      FilterCase{"WhiteAfterBlack", {{0, 0, 0, W, W, W}}, {1, 0, 0, 0, W, W, W}},
                      FilterCase{"BlackAfterBlack", {{0, 0, 0, 0, 0, 0}}, {1, 0, 0, 0, 0, 0, 0}},
                      // The second line's first pixel is not taken relative to the first line's last.
                      FilterCase{"EachLineStartsFromZero",
                                 {{0, 0, 0, W, W, W}, {0, 0, 0, W, W, W}},
                                 {1, 0, 0, 0, W, W, W, 1, 0, 0, 0, W, W, W}},
                      FilterCase{"DifferencesWrapAround",
                                 {{0x10, 0x20, 0x30, 0x05, 0xFF, 0x31}},
                                 {1, 0x10, 0x20, 0x30, 0xF5, 0xDF, 0x01}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PngWriterErrors, EmptySheetIsRefusedBeforeAnyOutput) {
    for (auto [width, height] : {std::pair{0, 0}, {0, 5}, {5, 0}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        size_t calls = 0;
        try {
            glyph::writePng(Bitmap(width, height), [&calls](const uint8_t*, size_t) { ++calls; });
            ADD_FAILURE() << "no exception";
        } catch (const GlyphError& e) {
            EXPECT_STREQ(e.what(), "The sheet is empty: there is nothing to save");
        }
        EXPECT_EQ(calls, 0u);
    }
}

TEST(PngWriterErrors, SinkExceptionPassesThrough) {
    struct SinkFailure {};
    // The third call is the first IDAT, sent while lines are still being compressed.
    for (int failingCall : {1, 3}) {
        SCOPED_TRACE(failingCall);
        int calls = 0;
        auto sink = [&](const uint8_t*, size_t) {
            if (++calls == failingCall) throw SinkFailure{};
        };
        EXPECT_THROW(glyph::writePng(noise(1024, 660), sink), SinkFailure);
        EXPECT_EQ(calls, failingCall);
    }
}

TEST(PngDecoderSelfCheck, CorruptedChunkIsDetected) {
    Bytes file = encode(checkerboard(7, 3));
    file[8 + 25 + 8] ^= 0x01;  // first byte of the first IDAT's data
    EXPECT_THROW(testsupport::readPngChunks(file), std::runtime_error);
}

// ---------------------------------------------------------------- atomic save

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

void save(const std::string& path, const Bytes& bytes) {
    glyph::saveFileAtomically(path, [&bytes](const ByteSink& sink) { sink(bytes.data(), bytes.size()); });
}

std::string currentFolder() {
    std::error_code ignored;
    return fs::current_path(ignored).string();
}

class AtomicSave : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // Every entry below the folder, to show a failed save changed nothing and
    // left no temporary file behind.
    std::map<std::string, std::string> snapshot() const { return testsupport::snapshot(dir.path()); }

    testsupport::TempDir dir;
    const std::string dir_ = dir.path().string();
};

TEST_F(AtomicSave, WritesEveryPieceInOrderWithTheUmaskMode) {
    std::vector<Bytes> pieces;
    uint32_t state = 99;
    Bytes expected;
    for (size_t size : {3, 0, 100000, 70000, 1, 65536, 65535}) {
        Bytes piece(size);
        for (auto& byte : piece)
            byte = static_cast<uint8_t>(nextRandom(state) >> 24);
        expected.insert(expected.end(), piece.begin(), piece.end());
        pieces.push_back(std::move(piece));
    }
    size_t descriptors = openDescriptors();
    mode_t previousMask = ::umask(027);
    glyph::saveFileAtomically(path("out.bin"), [&pieces](const ByteSink& sink) {
        for (const Bytes& piece : pieces)
            sink(piece.data(), piece.size());
    });
    ::umask(previousMask);

    EXPECT_EQ(readFile(path("out.bin")), expected);
    struct stat info {};
    ASSERT_EQ(::stat(path("out.bin").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(snapshot().size(), 1u);
    EXPECT_EQ(openDescriptors(), descriptors);
}

TEST_F(AtomicSave, ReplacesAnExistingLongerFile) {
    writeFile(path("out.bin"), "an older content, longer than the new one");

    save(path("out.bin"), bytesOf("new"));

    EXPECT_EQ(readFile(path("out.bin")), bytesOf("new"));
    EXPECT_EQ(snapshot().size(), 1u);
}

TEST_F(AtomicSave, SavedPngDecodesToTheSheet) {
    Bitmap sheet = patternSheet(512, 576);

    glyph::saveFileAtomically(path("font_8_001A2.png"),
                              [&sheet](const ByteSink& sink) { glyph::writePng(sheet, sink); });

    EXPECT_EQ(testsupport::decodePng(readFile(path("font_8_001A2.png"))).pixels, pixelsOf(sheet));
}

TEST_F(AtomicSave, RelativePathsResolveAgainstTheCurrentFolder) {
    std::string previous = currentFolder();
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    std::string here = currentFolder();
    ASSERT_TRUE(fs::create_directory(path("sub")));

    save("plain.bin", bytesOf("plain"));
    save("sub/inner.bin", bytesOf("inner"));
    std::string message;
    try {
        save("absent/out.bin", bytesOf("lost"));
    } catch (const GlyphError& e) {
        message = e.what();
    }
    ASSERT_EQ(::chdir(previous.c_str()), 0);

    EXPECT_EQ(readFile(path("plain.bin")), bytesOf("plain"));
    EXPECT_EQ(readFile(path("sub/inner.bin")), bytesOf("inner"));
    EXPECT_EQ(message, "Cannot create file \"" + here + "/absent/out.bin\". No such file or directory");
    EXPECT_EQ(snapshot().size(), 3u);
}

TEST_F(AtomicSave, ProducerExceptionLeavesTheFolderAsItWas) {
    writeFile(path("kept.bin"), "old");
    const Bytes large(200000, 0x5A);  // more than one buffer, so the temporary file has content

    for (std::string name : {"kept.bin", "new.bin"}) {
        SCOPED_TRACE(name);
        auto before = snapshot();
        size_t descriptors = openDescriptors();
        EXPECT_THROW(glyph::saveFileAtomically(path(name),
                                               [&large](const ByteSink& sink) {
                                                   sink(large.data(), large.size());
                                                   throw std::runtime_error("render failed");
                                               }),
                     std::runtime_error);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(openDescriptors(), descriptors);
    }
}

// Lowers the file size limit so that writes fail with EFBIG, as they would
// with a full disk; SIGXFSZ is ignored so the failure reaches write().
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

TEST_F(AtomicSave, WriteErrorLeavesTheFolderAsItWas) {
    writeFile(path("out.bin"), "old");
    const Bytes large(200000, 0x5A);
    const std::string expected = "Stream write error: File too large";

    // A producer that swallows the sink's error must not get a partial file saved.
    for (bool producerSwallows : {false, true}) {
        SCOPED_TRACE(producerSwallows ? "producer swallows the error" : "error passes through");
        auto before = snapshot();
        size_t descriptors = openDescriptors();
        std::string message;
        {
            FileSizeLimit limit(1000);
            try {
                glyph::saveFileAtomically(path("out.bin"), [&](const ByteSink& sink) {
                    try {
                        sink(large.data(), large.size());
                    } catch (const GlyphError&) {
                        if (!producerSwallows) throw;
                    }
                });
            } catch (const GlyphError& e) {
                message = e.what();
            }
        }
        EXPECT_EQ(message, expected);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(openDescriptors(), descriptors);
    }
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST_F(AtomicSave, ReplacedFileKeepsItsPermissionBitsWhateverTheUmask) {
    for (mode_t mode : {0600, 0640, 0755, 04750}) {
        SCOPED_TRACE(mode);
        writeFile(path("out.bin"), "old");
        ASSERT_EQ(::chmod(path("out.bin").c_str(), mode), 0);
        const mode_t previousMask = ::umask(077);
        save(path("out.bin"), bytesOf("new"));
        ::umask(previousMask);
        EXPECT_EQ(readFile(path("out.bin")), bytesOf("new"));
        EXPECT_EQ(modeOf(path("out.bin")), mode);
        EXPECT_EQ(snapshot().size(), 1u);
    }
}

// The file a link leads to is replaced, in its own folder; the link stays.
TEST_F(AtomicSave, LinkIsFollowedAndStaysALink) {
    ASSERT_TRUE(fs::create_directory(path("sub")));
    writeFile(path("sub/real.bin"), "old");
    ASSERT_EQ(::chmod(path("sub/real.bin").c_str(), 0600), 0);
    fs::create_symlink("sub/real.bin", path("link.bin"));

    save(path("link.bin"), bytesOf("new"));

    EXPECT_EQ(fs::read_symlink(path("link.bin")), "sub/real.bin");
    EXPECT_EQ(readFile(path("sub/real.bin")), bytesOf("new"));
    EXPECT_EQ(modeOf(path("sub/real.bin")), 0600u);
    EXPECT_EQ(snapshot().size(), 3u);
}

// A file with a second name is rewritten in place, so both names keep it;
// new bytes that cannot fit leave it as it was.
TEST_F(AtomicSave, HardLinkedFileIsRewrittenInPlace) {
    writeFile(path("a.bin"), "an older content, longer than the new one");
    fs::create_hard_link(path("a.bin"), path("b.bin"));
    struct stat before {};
    ASSERT_EQ(::stat(path("a.bin").c_str(), &before), 0);

    save(path("a.bin"), bytesOf("new"));
    struct stat after {};
    ASSERT_EQ(::stat(path("a.bin").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(readFile(path("b.bin")), bytesOf("new"));

    const Bytes large(200000, 0x5A);
    const auto kept = snapshot();
    std::string message;
    {
        FileSizeLimit limit(1000);
        try {
            save(path("a.bin"), large);
        } catch (const GlyphError& e) {
            message = e.what();
        }
    }
    EXPECT_EQ(message, "Stream write error: File too large");
    EXPECT_EQ(snapshot(), kept);
}

// What killed saves left: hidden files named after the target, the process
// and six letters. Only those of this target whose process is gone or that
// nobody has touched for long go.
TEST_F(AtomicSave, StaleTemporaryFilesOfTheTargetAreRemoved) {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), alive = std::to_string(::getppid());

    writeFile(path("out.bin"), "old");
    const std::vector<std::string> removed = {".out.bin." + dead + ".AbCd12"};
    const std::vector<std::string> kept = {".out.bin." + alive + ".AbCd12", ".other.bin." + dead + ".AbCd12",
                                           ".out.bin." + dead + ".AbCd1", "out.bin." + dead + ".AbCd12",
                                           ".out.bin." + dead + ".AbCd12.png", ".out.bin.x" + dead + ".AbCd12"};
    for (const auto& name : removed) writeFile(path(name), "left");
    for (const auto& name : kept) writeFile(path(name), "left");
    // One of a live process, untouched for an hour.
    const std::string old = ".out.bin." + alive + ".Old123";
    writeFile(path(old), "left");
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path(old).c_str(), anHourAgo, 0), 0);

    save(path("out.bin"), bytesOf("new"));

    for (const auto& name : removed) EXPECT_FALSE(fs::exists(path(name))) << name;
    EXPECT_FALSE(fs::exists(path(old)));
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(path(name))) << name;
    EXPECT_EQ(readFile(path("out.bin")), bytesOf("new"));
}

// While the bytes are produced, the signals that would end the program are
// caught (to remove the temporary file) and a file-size limit is ignored (so
// that the write fails); a signal the program ignores stays ignored, and
// everything is as it was afterwards.
TEST_F(AtomicSave, SignalsAreTakenOverOnlyWhileSaving) {
    const auto handlerOf = [](int signal) {
        struct sigaction action {};
        ::sigaction(signal, nullptr, &action);
        return action.sa_handler;
    };
    const auto previousInt = ::signal(SIGINT, SIG_IGN);
    const auto previousTerm = ::signal(SIGTERM, SIG_DFL);
    const auto previousSize = ::signal(SIGXFSZ, SIG_DFL);

    std::vector<void (*)(int)> during;
    glyph::saveFileAtomically(path("out.bin"), [&](const ByteSink& sink) {
        during = {handlerOf(SIGTERM), handlerOf(SIGINT), handlerOf(SIGXFSZ)};
        sink(reinterpret_cast<const uint8_t*>("new"), 3);
    });
    const std::vector<void (*)(int)> afterwards = {handlerOf(SIGTERM), handlerOf(SIGINT), handlerOf(SIGXFSZ)};
    ::signal(SIGINT, previousInt);
    ::signal(SIGTERM, previousTerm);
    ::signal(SIGXFSZ, previousSize);

    ASSERT_EQ(during.size(), 3u);
    EXPECT_NE(during[0], SIG_DFL);
    EXPECT_NE(during[0], SIG_IGN);
    EXPECT_EQ(during[1], SIG_IGN);
    EXPECT_EQ(during[2], SIG_IGN);
    EXPECT_EQ(afterwards, (std::vector<void (*)(int)>{SIG_DFL, SIG_IGN, SIG_DFL}));
}

}  // namespace
