// The readers of what files hold, in process: the MSA decoder against
// Hatari's encoder, the FAT12 reader against mtools, the window a stream is
// searched through, what first bytes say, which bytes start a compressed
// stream, and the walk's limits.

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>

#include "base/errors.h"
#include "base/orderedwork.h"
#include "containers/contentkind.h"
#include "containers/contentwalk.h"
#include "containers/extentsource.h"
#include "containers/fat12.h"
#include "containers/msa.h"
#include "containers/readahead.h"
#include "containers/streams/streamformat.h"
#include "containers/windowsource.h"
#include "testsupport/errorof.h"
#include "testsupport/processrun.h"
#include "testsupport/surroundings.h"
#include "testsupport/testfiles.h"

namespace glyph {
namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::TempDir;

bool haveTools(std::initializer_list<const char*> tools) {
    return std::all_of(tools.begin(), tools.end(), [](const char* tool) { return testsupport::findProgram(tool).has_value(); });
}

void shell(const TempDir& dir, const std::string& command) {
    const testsupport::ProcessResult run =
        testsupport::runProcess("sh", {"-c", "export MTOOLS_SKIP_CHECK=1; " + command}, dir.path());
    ASSERT_EQ(run.status, 0) << command << "\n" << run.err;
}

// An MSA image of `tracks` tracks of one side and 9 sectors, each track
// given as its length word and bytes.
Bytes msaImage(int lastTrack, std::initializer_list<Bytes> tracks) {
    Bytes msa = {0x0E, 0x0F, 0, 9, 0, 0, 0, 0, 0, uint8_t(lastTrack)};
    for (const Bytes& track : tracks) {
        msa.push_back(uint8_t(track.size() >> 8)), msa.push_back(uint8_t(track.size()));
        msa.insert(msa.end(), track.begin(), track.end());
    }
    return msa;
}

TEST(Msa, HatarisImagesDecodeToTheirDisks) {
    if (!haveTools({"hmsa", "mcopy"})) GTEST_SKIP() << "hmsa or mtools is not installed";
    const TempDir dir;
    // Runs of every length, literal E5 bytes and incompressible noise.
    Bytes file = testsupport::noiseBytes(30000, 8);
    for (size_t i = 0; i < 4000; ++i) file[i] = i % 700 < 300 ? 0xE5 : uint8_t(i / 97);
    dir.write("data.bin", file);
    ASSERT_NO_FATAL_FAILURE(shell(dir, "hmsa d.st DS >/dev/null && mcopy -i d.st data.bin :: && { hmsa d.st >/dev/null; test -s d.msa; }"));
    const Bytes st = testsupport::readFile(dir / "d.st"), msa = testsupport::readFile(dir / "d.msa");
    ASSERT_LT(msa.size(), st.size());
    const ByteBuffer disk = decodeMsa(msa);
    ASSERT_EQ(disk.size(), st.size());
    EXPECT_TRUE(std::equal(st.begin(), st.end(), disk.data()));
}

TEST(Msa, TracksThatDoNotExpandToATrackAreNamed) {
    const Bytes raw(9 * 512, 0x11);
    const Bytes run = {0xE5, 0x22, 0x12, 0x00};  // 0x1200 = 9 * 512 bytes of 22
    Bytes cutShort = msaImage(0, {raw});
    cutShort.pop_back();
    struct Case {
        Bytes msa;
        std::string error;  // empty: decodes
    };
    const std::vector<Case> cases = {
        {msaImage(1, {raw, run}), ""},
        {msaImage(1, {raw, {0xE5, 0x22, 0x11, 0xFF}}), "MSA track 1, side 0 expands to 4607 bytes, not 4608"},
        {msaImage(0, {{0xE5, 0x22, 0x12, 0x01}}), "MSA track 0, side 0 expands to more than 4608 bytes"},
        {msaImage(0, {{0xE5, 0x22, 0x11, 0xFF, 0x01, 0x02}}), "MSA track 0, side 0 expands to more than 4608 bytes"},
        {msaImage(0, {{0xE5, 0x22, 0x12}}), "MSA track 0, side 0 ends inside a run"},
        {msaImage(1, {raw}), "MSA track 1, side 0 is missing"},
        {cutShort, "MSA track 0, side 0 is cut short"},
        {{0x0E, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0}, "Not an MSA image"},
        {{0x0E, 0x0F, 0, 9, 0, 2, 0, 0, 0, 0}, "Not an MSA image"},
        {{0x0E, 0x0F, 0, 9, 0, 0, 0, 3, 0, 2}, "Not an MSA image"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string error = testsupport::errorOf([&] { decodeMsa(cases[i].msa); });
        EXPECT_EQ(error, cases[i].error) << i;
        if (cases[i].error.empty()) {
            const ByteBuffer disk = decodeMsa(cases[i].msa);
            ASSERT_EQ(disk.size(), 2u * 4608u);
            EXPECT_EQ(disk.data()[0], 0x11);
            EXPECT_EQ(disk.data()[4608 + 4607], 0x22);
        }
    }
    // Tracks before the first are blank.
    Bytes later = msaImage(2, {raw});
    later[7] = 2;
    const ByteBuffer disk = decodeMsa(later);
    ASSERT_EQ(disk.size(), 3u * 4608u);
    EXPECT_EQ(std::count(disk.data(), disk.data() + 2 * 4608, 0), 2 * 4608);
}

class Fat12 : public ::testing::Test {
protected:
    TempDir dir;
    Bytes image;
    std::optional<FatLayout> layout;

    void SetUp() override {
        if (!haveTools({"hmsa", "mcopy"})) GTEST_SKIP() << "hmsa or mtools is not installed";
        // A fragmented file, folders, a deleted file and an empty one.
        dir.write("gap.bin", testsupport::noiseBytes(5000, 1));
        dir.write("b.bin", testsupport::noiseBytes(700, 2));
        dir.write("big.bin", testsupport::noiseBytes(12000, 3));
        dir.write("small.txt", testsupport::englishText(300, 4));
        dir.write("empty", {});
        ASSERT_NO_FATAL_FAILURE(shell(dir, "hmsa d.st DS >/dev/null && mcopy -i d.st gap.bin ::GAP.BIN && "
                                           "mcopy -i d.st b.bin ::B.BIN && mdel -i d.st ::GAP.BIN && "
                                           "mcopy -i d.st big.bin ::BIG.BIN && mmd -i d.st ::FONTS ::FONTS/SUB && "
                                           "mcopy -i d.st small.txt ::FONTS/SUB/SMALL.TXT && mcopy -i d.st empty ::FONTS/EMPTY"));
        image = testsupport::readFile(dir / "d.st");
        layout = fatLayoutOf(image, int64_t(image.size()));
        ASSERT_TRUE(layout);
    }

    FatListing list(const Bytes& bytes) { return listFat12(MemorySource(bytes), *layout); }
};

TEST_F(Fat12, FilesReadWholeInNameOrderAsMtoolsWroteThem) {
    const FatListing listing = list(image);
    EXPECT_TRUE(listing.problems.empty());
    std::vector<std::string> paths;
    for (const FatFile& file : listing.files) paths.push_back(file.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"B.BIN", "BIG.BIN", "FONTS/EMPTY", "FONTS/SUB/SMALL.TXT"}));
    const auto content = [&](const FatFile& file) {
        const ExtentSource source(std::make_shared<MemorySource>(image), file.extents);
        Bytes bytes(size_t(source.size()));
        EXPECT_TRUE(source.readAt(0, bytes));
        return bytes;
    };
    EXPECT_EQ(listing.files[1].extents.size(), 2u) << "BIG.BIN is not in two pieces";
    EXPECT_EQ(content(listing.files[0]), testsupport::readFile(dir / "b.bin"));
    EXPECT_EQ(content(listing.files[1]), testsupport::readFile(dir / "big.bin"));
    EXPECT_EQ(content(listing.files[2]), Bytes{});
    EXPECT_EQ(content(listing.files[3]), testsupport::readFile(dir / "small.txt"));
}

TEST_F(Fat12, BrokenChainsAreProblemsOfTheirFiles) {
    const FatListing whole = list(image);
    const size_t fat = size_t(layout->fatAt), root = size_t(layout->rootAt);
    // The root's entries: B.BIN, BIG.BIN, FONTS (GAP.BIN's is deleted).
    auto entryOf = [&](const Bytes& bytes, const char* name) {
        for (size_t at = root; at < root + size_t(layout->rootEntries) * 32; at += 32)
            if (std::equal(name, name + 11, bytes.begin() + long(at))) return at;
        return size_t(0);
    };
    auto setNext = [&](Bytes& bytes, int cluster, int next) {
        const size_t at = fat + size_t(cluster) * 3 / 2;
        if (cluster & 1) bytes[at] = uint8_t((bytes[at] & 0x0F) | (next << 4)), bytes[at + 1] = uint8_t(next >> 4);
        else bytes[at] = uint8_t(next), bytes[at + 1] = uint8_t((bytes[at + 1] & 0xF0) | (next >> 8));
    };
    const size_t big = entryOf(image, "BIG     BIN"), fonts = entryOf(image, "FONTS      ");
    ASSERT_NE(big, 0u);
    ASSERT_NE(fonts, 0u);
    const int bigFirst = image[big + 26] | image[big + 27] << 8, fontsFirst = image[fonts + 26] | image[fonts + 27] << 8;
    struct Case {
        std::function<void(Bytes&)> damage;
        std::string path, problem;
    };
    const std::vector<Case> cases = {
        {[&](Bytes& b) { setNext(b, bigFirst, bigFirst); }, "BIG.BIN", kChainLoops},
        {[&](Bytes& b) { setNext(b, bigFirst, 0xFFF); }, "BIG.BIN", kChainTooShort},
        {[&](Bytes& b) { setNext(b, bigFirst, 4000); }, "BIG.BIN", kChainLeavesDisk},
        {[&](Bytes& b) { b[big + 26] = 1, b[big + 27] = 0; }, "BIG.BIN", kChainLeavesDisk},
        // The folder's "." entry made a subfolder that is the folder itself.
        {[&](Bytes& b) {
             const size_t folder = size_t(layout->dataAt + (fontsFirst - 2) * layout->clusterBytes);
             std::copy_n("LOOP       ", 11, b.begin() + long(folder + 64));
             b[folder + 64 + 11] = 0x10, b[folder + 64 + 26] = uint8_t(fontsFirst), b[folder + 64 + 27] = 0;
         },
         "FONTS/LOOP", kFolderInsideItself},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        Bytes damaged = image;
        cases[i].damage(damaged);
        const FatListing listing = list(damaged);
        ASSERT_EQ(listing.problems.size(), 1u) << i;
        EXPECT_EQ(listing.problems[0].path, cases[i].path) << i;
        EXPECT_EQ(listing.problems[0].text, cases[i].problem) << i;
        // The others are still listed.
        EXPECT_GE(listing.files.size(), whole.files.size() - 1) << i;
    }
}

TEST_F(Fat12, OnlyABootSectorThatFitsTheImageIsOne) {
    struct Case {
        size_t at;
        uint8_t value;
        int64_t size;
        bool fat;
    };
    const int64_t size = int64_t(image.size());
    const std::vector<Case> cases = {
        {0, image[0], size, true},
        {0, image[0], size - size / 10, true},  // a track or so short
        {0, image[0], size / 2, true},          // the tracks in use
        {0, image[0], layout->dataAt, false},   // tables and root folder, no cluster
        {0, image[0], size + size / 10, true},
        {0, image[0], size * 2, false},
        {12, 0, size, false},  // 0 bytes per sector
        {13, 3, size, false},  // 3 sectors per cluster
        {16, 0, size, false},  // no FAT
        {17, 0, size, false},  // no root entries
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        Bytes boot(image.begin(), image.begin() + 512);
        boot[cases[i].at] = cases[i].value;
        if (cases[i].at == 17) boot[18] = 0;
        EXPECT_EQ(fatLayoutOf(boot, cases[i].size).has_value(), cases[i].fat) << i;
    }
}

TEST(ContentKind, FirstBytesSayWhatContentIs) {
    if (!haveTools({"zip", "7z", "bsdtar", "gzip", "xz", "bzip2", "zstd"})) GTEST_SKIP() << "an archiver is not installed";
    const TempDir dir;
    const Bytes code = testsupport::m68kCode(40000);
    dir.write("code.bin", code);
    ASSERT_NO_FATAL_FAILURE(shell(dir, "gzip -k code.bin && xz -k code.bin && bzip2 -k code.bin && zstd -q -k code.bin && "
                                       "zip -q code.zip code.bin && 7z a -bso0 -bsp0 code.7z code.bin && "
                                       "bsdtar -cf code.tar code.bin && bsdtar --format iso9660 -cf code.iso code.bin && "
                                       "bsdtar --format cpio -cf code.cpio code.bin && bsdtar --format ar -cf code.a code.bin"));
    const std::vector<std::pair<std::string, ContentKind>> cases = {
        {"code.bin", ContentKind::Plain},       {"code.bin.gz", ContentKind::Compressed},
        {"code.bin.xz", ContentKind::Compressed}, {"code.bin.bz2", ContentKind::Compressed},
        {"code.bin.zst", ContentKind::Compressed}, {"code.zip", ContentKind::Archive},
        {"code.7z", ContentKind::Archive},       {"code.tar", ContentKind::Archive},
        {"code.iso", ContentKind::Archive},      {"code.cpio", ContentKind::Archive},
        {"code.a", ContentKind::Archive},
    };
    for (const auto& [name, kind] : cases) {
        const Bytes bytes = testsupport::readFile(dir / name);
        const std::span<const uint8_t> first(bytes.data(), std::min(bytes.size(), kContentKindBytes));
        EXPECT_EQ(contentKindOf(first, int64_t(bytes.size())), kind) << name;
    }
    // Bytes that hold nothing but zeros or noise are no container, nor a
    // tar header whose checksum does not hold.
    Bytes tar = testsupport::readFile(dir / "code.tar");
    tar[257] = 'x', tar[148] ^= 1;
    for (const Bytes& bytes : {Bytes(70000, 0), testsupport::noiseBytes(70000), tar})
        EXPECT_EQ(contentKindOf(std::span(bytes).first(kContentKindBytes), int64_t(bytes.size())), ContentKind::Plain);
}

// A stream that hands out `bytes` in reads of at most 1000, and fails
// with "Stream read error" after `failAt` of them when that is set.
class SlowStream : public InputStream {
public:
    explicit SlowStream(Bytes bytes, std::optional<size_t> failAt = std::nullopt)
        : bytes_(std::move(bytes)), failAt_(failAt) {}
    size_t read(std::span<uint8_t> into) override {
        if (failAt_ && at_ >= *failAt_) throw GlyphError(kStreamReadError);
        const size_t count = std::min({into.size(), size_t(1000), bytes_.size() - at_, failAt_.value_or(SIZE_MAX) - at_});
        std::copy_n(bytes_.begin() + long(at_), count, into.begin());
        at_ += count;
        return count;
    }

private:
    Bytes bytes_;
    std::optional<size_t> failAt_;
    size_t at_ = 0;
};

TEST(ReadAhead, GivesTheBytesInOrderThenTheFailureAndStopsWhenLetGo) {
    const Bytes all = testsupport::noiseBytes(size_t(5 << 20) + 777, 12);
    for (const std::optional<size_t> failAt : {std::optional<size_t>{}, std::optional<size_t>{(3 << 20) + 5}}) {
        SlowStream source(all, failAt);
        ReadAheadStream ahead(source, 2);
        Bytes got, piece(70001);
        std::string failure;
        try {
            for (size_t n; (n = ahead.read(piece)) > 0;) got.insert(got.end(), piece.begin(), piece.begin() + long(n));
        } catch (const GlyphError& error) {
            failure = error.what();
        }
        const size_t expected = failAt.value_or(all.size());
        ASSERT_EQ(got.size(), expected);
        EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin()));
        EXPECT_EQ(failure, failAt ? kStreamReadError : "");
    }
    // Let go after one read: the thread reading ahead stops, and nothing waits for ever.
    SlowStream source(all);
    {
        ReadAheadStream ahead(source, 1);
        Bytes piece(10);
        EXPECT_EQ(ahead.read(piece), 10u);
    }
}

TEST(WindowSource, KeepsWhatThePiecesStillNeedAndNoMore) {
    constexpr int64_t kMiB = 1 << 20;
    const Bytes all = testsupport::noiseBytes(size_t(12 * kMiB));
    SlowStream rest(Bytes(all.begin() + kMiB, all.end()));
    StreamChunks first(1, Bytes(all.begin(), all.begin() + kMiB));
    // A 4 MiB window; pieces up to 1 MiB behind the furthest are kept.
    const WindowSource window(std::move(first), rest, 4 * kMiB, kMiB, std::nullopt, 16 * kMiB);
    EXPECT_EQ(window.size(), 16 * kMiB);
    Bytes piece(size_t(256 << 10)), small(100);
    auto readsAs = [&](int64_t at, Bytes& out) {
        return window.readAt(at, out) && std::equal(out.begin(), out.end(), all.begin() + long(at));
    };
    EXPECT_TRUE(readsAs(0, piece));
    EXPECT_TRUE(readsAs(2 * kMiB, piece));
    // Far ahead: the pieces behind would be dropped.
    EXPECT_FALSE(window.readAt(8 * kMiB, small));
    EXPECT_TRUE(readsAs(4 * kMiB, piece));
    EXPECT_TRUE(readsAs(2 * kMiB + 4096, small));  // behind, still held
    EXPECT_TRUE(readsAs(6 * kMiB, piece));
    EXPECT_FALSE(window.readAt(0, small));  // gone
    EXPECT_FALSE(window.end());
    // Past the stream's end: zeros, and its end is known.
    EXPECT_TRUE(readsAs(11 * kMiB, piece));
    Bytes beyond(1000, 0xAA);
    EXPECT_TRUE(window.readAt(12 * kMiB - 500, beyond));
    EXPECT_TRUE(std::equal(beyond.begin(), beyond.begin() + 500, all.end() - 500));
    EXPECT_EQ(std::count(beyond.begin() + 500, beyond.end(), 0), 500);
    EXPECT_EQ(window.end(), 12 * kMiB);
    EXPECT_EQ(window.dataFrom(13 * kMiB), 16 * kMiB);
    EXPECT_EQ(window.dataFrom(11 * kMiB), 11 * kMiB);
}

// Records what the walk hands on.
class Recorder : public WalkVisitor {
public:
    void item(WalkItem item) override { items.push_back(item.name + (item.window ? " (window)" : "")); }
    void message(const std::string& name, const std::string& text, bool failure) override {
        messages.push_back(name + ": " + text + (failure ? " (failure)" : ""));
    }
    int64_t windowSpread() const override { return int64_t{1} << 20; }
    std::vector<std::string> items, messages;
};

TEST(Walk, HeldBytesStayWithinTheBudgetAndBigStreamsGoThroughAWindow) {
    if (!haveTools({"zip", "gzip"})) GTEST_SKIP() << "zip or gzip is not installed";
    const TempDir dir;
    dir.write("small.bin", testsupport::m68kCode(100000));
    dir.write("large.bin", testsupport::m68kCode(3 << 20, 2));
    ASSERT_NO_FATAL_FAILURE(shell(dir, "zip -q a.zip small.bin large.bin && gzip -c large.bin >large.gz && zip -q b.zip a.zip large.gz"));
    WalkOptions options;
    options.limits.holdBytes = options.limits.windowBytes = 2 << 20;
    MemoryBudget budget(4 << 20);
    Recorder recorder;
    walkFile((dir / "b.zip").string(), options, budget, recorder);
    const std::string b = (dir / "b.zip").string();
    EXPECT_EQ(recorder.items, (std::vector<std::string>{b + "!/a.zip!/small.bin", b + "!/a.zip!/large.bin (window)",
                                                        b + "!/large.gz (window)"}));
    EXPECT_EQ(recorder.messages, std::vector<std::string>{});
    // The limit of one member cuts the large one (to what is then held
    // whole), and the walk goes on with the next; the limit of the whole
    // file, four members' worth, stops it.
    options.limits.expandBytes = 1 << 20;
    Recorder limited;
    const std::string c = (dir / "c.zip").string();
    ASSERT_NO_FATAL_FAILURE(shell(dir, "cp small.bin tail.bin && for i in 1 2 3 4; do cp large.bin l$i.bin; done && "
                                       "zip -q c.zip small.bin large.bin tail.bin l1.bin l2.bin l3.bin l4.bin tail.bin"));
    walkFile(c, options, budget, limited);
    const std::string cut = expansionLimitText(1 << 20), spent = totalLimitText(4 << 20, 4);
    EXPECT_EQ(limited.items, (std::vector<std::string>{c + "!/small.bin", c + "!/large.bin", c + "!/tail.bin",
                                                       c + "!/l1.bin", c + "!/l2.bin", c + "!/l3.bin"}));
    EXPECT_EQ(limited.messages, (std::vector<std::string>{c + "!/large.bin: " + cut, c + "!/l1.bin: " + cut,
                                                          c + "!/l2.bin: " + cut, c + "!/l3.bin: " + spent, c + ": " + spent}));
}

TEST(Streams, TheFirstBytesOfAHeaderWithChanceBytesAfterThemAreNoStream) {
    // Each format's first two bytes where code or noise has them: chance
    // bytes often decode for a while after a zlib header, never far.
    for (const StreamMark& mark : kStreamMarks)
        for (uint32_t seed = 1; seed <= 400; ++seed) {
            for (testsupport::Bytes bytes : {testsupport::noiseBytes(kStreamTrialBytes, seed), testsupport::m68kCode(kStreamTrialBytes, seed)}) {
                bytes[0] = mark[0], bytes[1] = mark[1];
                const StreamFormat* format = streamHeldAt(bytes);
                EXPECT_EQ(format, nullptr) << std::string(format ? format->name : "") << " from seed " << seed;
            }
        }
}

TEST(Streams, AStoredDeflateBlockIsAStreamOnlyWhereWhatFollowsItIsSeen) {
    // cmp dword [rdi+0x178], 0x02FFFD00: zlib's header, then a stored block
    // of 64768 bytes whose length and complement agree, then more code.
    testsupport::Bytes code = {0x41, 0x81, 0xBF, 0x78, 0x01, 0x00, 0x00, 0x00, 0xFD, 0xFF, 0x02};
    const testsupport::Bytes more = testsupport::m68kCode(70000, 3);
    code.insert(code.end(), more.begin(), more.end());
    EXPECT_EQ(streamHeldAt(std::span(code).subspan(3, kStreamTrialBytes)), nullptr);
    // zlib at level 0: a font's 2 KiB in one stored block, its end and checksum inside the trial.
    const testsupport::Bytes font = testsupport::m68kCode(2048, 4);
    testsupport::Bytes stored(compressBound(uLong(font.size())));
    uLongf length = uLongf(stored.size());
    ASSERT_EQ(compress2(stored.data(), &length, font.data(), uLong(font.size()), 0), Z_OK);
    stored.resize(length);
    const StreamFormat* format = streamHeldAt(stored);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->name, "zlib");
}

TEST(OrderedWork, ATakeThatSaysNoEndsWorkOfUnknownLength) {
    for (unsigned workers : {1u, 2u, 5u}) {
        std::vector<size_t> taken;
        makeInOrder<size_t>(
            SIZE_MAX, workers, [](unsigned, size_t i) { return i < 37 ? i : SIZE_MAX; },
            [&](size_t, size_t item) {
                if (item == SIZE_MAX) return false;
                taken.push_back(item);
                return true;
            });
        ASSERT_EQ(taken.size(), 37u) << workers;
        for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], i);
    }
}

}  // namespace
}  // namespace glyph
