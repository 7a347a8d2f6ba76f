// Bad input of every kind against the real viewer, and the same input given
// to the command line. Each case must give its exact text, leave the same
// viewer working (a good Show and a step succeed right after) and leave every
// file that was there as it was.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "base/errors.h"
#include "base/hextext.h"
#include "io/fileloader.h"
#include "testsupport/fakescreen.h"
#include "testsupport/oscases.h"
#include "testsupport/processrun.h"
#include "testsupport/sanitizers.h"
#include "testsupport/testfiles.h"
#include "testsupport/tosimage.h"
#include "viewer/keymap.h"
#include "viewer/viewer.h"

namespace glyph {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using testsupport::FakeScreen;
using testsupport::TempDir;

using testsupport::bindSocket;
using testsupport::inChild;
using testsupport::kAddressSanitizer;
using testsupport::snapshot;
using testsupport::Watchdog;

// What the user is told by `command`: the text of the error that ended it,
// or else the last fixed message it put in the error box; always one of the
// program's own texts. Any other exception is not caught, and fails the test.
std::string toldBy(FakeScreen& screen, const std::function<void()>& command) {
    screen.messages.clear();
    std::string told;
    try {
        command();
        if (!screen.messages.empty()) told = screen.messages.back();
    } catch (const GlyphError& error) {
        told = error.what();
    }
    EXPECT_TRUE(told.empty() || isProgramText(told)) << told;
    return told;
}

class BadInput : public ::testing::Test {
protected:
    void SetUp() override {
        // A user other than root must reach the folder for the cases run as nobody.
        fs::permissions(dir.path(), fs::perms(0755));
    }

    // The viewer answers a good Show and each kind of step as usual.
    void expectViewerWorks() {
        screen.path = imagePath;
        screen.item = 1;
        screen.offsetBox = "";
        EXPECT_EQ(toldBy(screen, [&] { EXPECT_TRUE(viewer.ShowFont(screen.request())); }), "");
        EXPECT_EQ(viewer.offset(), 0x1A2);
        EXPECT_EQ(viewer.data().size(), image.size());
        EXPECT_EQ(toldBy(screen, [&] { viewer.ChangeOffset(+1); }), "");
        EXPECT_EQ(toldBy(screen, [&] { viewer.ChangeScale(+1); }), "");
        EXPECT_EQ(viewer.offset(), 0x1A3);
        EXPECT_EQ(screen.sheetWidth, 128 * 5);
        EXPECT_EQ(viewer.symbols()[1][0][0], testsupport::pixelOf(image, kFontKinds[1], 0x1A3, 1, 0, 0));
    }

    TempDir dir;
    FakeScreen screen;
    Viewer viewer{screen};
    // Filler, then an 8x8 font at 1A2: Show finds it by its signature.
    Bytes image = testsupport::makeImage({{1}}).bytes;
    std::string imagePath = dir.write("tos.img", image);
};

// A sparse file of `size` bytes: a large file that takes no room.
std::string sparseFile(const TempDir& dir, const std::string& name, off_t size) {
    const std::string path = (dir / name).string();
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    EXPECT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    return path;
}

// What the command line says to a row's input where it differs from the
// window: its offsets are 64-bit file positions and a malformed one is wrong
// usage. `told` is the whole of standard error, or its beginning for status 2.
struct CommandLineSays {
    int status;
    std::string told;
};

// The same bad input given to the command line, in an empty folder: each
// command that shows a font fails with `says.told` on standard error and
// its status, prints nothing and writes nothing; so does scan, which reads
// the file alone, where the file itself is refused.
void expectCommandLineRefuses(const std::string& path, const FontKind& kind, const std::string& offsetText,
                              bool fileRefused, const CommandLineSays& says) {
    std::vector<std::string> font = {path, "--kind", std::string(kind.name)};
    if (!offsetText.empty()) font.push_back("--offset=" + offsetText);
    std::vector<std::vector<std::string>> commands = {{"sheet"}, {"extract", "--format", "psf"}, {"text"}};
    for (auto& command : commands) command.insert(command.begin() + 1, font.begin(), font.end());
    if (fileRefused) commands.push_back({"scan", path});
    for (const auto& args : commands) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const TempDir work;
        const testsupport::ProcessResult run = testsupport::runProcess(GLYPHOSCOPE_CLI, args, work.path());
        EXPECT_EQ(run.status, says.status);
        if (says.status == 2) EXPECT_EQ(run.err.rfind(says.told, 0), 0u) << run.err;
        else EXPECT_EQ(run.err, says.told + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(testsupport::filesIn(work.path()), std::vector<std::string>{});
    }
}

// Each row starts from a good 8x8 display at 1A2, at scale 5, gives Show one
// bad thing and checks what the user is told: a fixed message in the error
// box or the text of the error that ends the command; the command line, given
// the same, says the same. Where a row says what is kept, a refused Show
// keeps the display (offset, scale, matrices, sheet, texts) and, as far as it
// got before the refusal, the kind and the data.
TEST_F(BadInput, ShowRefusesEveryBadFileAndTypedOffset) {
    const std::string emptyPath = dir.write("empty.bin", {});
    const std::string lockedPath = dir.write("locked.bin", image);
    const std::string noFontPath = dir.write("nofont.bin", testsupport::makeFiller(5000));
    const std::string sparsePath = sparseFile(dir, "sparse2g.bin", off_t{1} << 31);
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "missing", dir / "dangling");
    fs::create_symlink(dir / "folder", dir / "folderlink");
    fs::create_symlink(dir / "loop2", dir / "loop1");
    fs::create_symlink(dir / "loop1", dir / "loop2");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    const int socketFd = bindSocket(dir / "socket");
    ASSERT_GE(socketFd, 0);

    enum Keeps { kAllKept, kHeightNew, kHeightAndDataNew };
    struct Kept {
        Keeps keeps;
        size_t dataSize;  // the data's size afterwards
    };
    struct Case {
        const char* what;
        std::string path;
        int item;
        std::string offsetBox;
        std::string message;  // a fixed message, or
        std::string error;    // the text of the error that ends the command
        std::optional<Kept> kept;  // none where the rendering fails: the typed offset is taken
        // Where the command line says something else; a status of 0: it is
        // not asked (it takes the input, or needs long to refuse it).
        std::optional<CommandLineSays> commandLine = std::nullopt;
    };
    const std::string notFound = "File not found";
    const std::string wrongHex = "Wrong HEX-value for offset";
    const Kept allKept{kAllKept, image.size()};
    const Kept newData{kHeightAndDataNew, 5000};
    const CommandLineSays notAsked{0, ""};
    const CommandLineSays usage{2, "glyphoscope-cli: --offset needs a file position in hexadecimal"};
    const auto pastTheEnd = [](const char* offset) {
        return CommandLineSays{1, std::string("Offset ") + offset + " is past the end of the file (5000 bytes)"};
    };
    const Case cases[] = {
        {"empty path", "", 1, "", notFound, "", allKept},
        {"missing file", (dir / "absent.img").string(), 1, "", notFound, "", allKept},
        {"question mark", (dir / "tos.im?").string(), 1, "", notFound, "", allKept},
        {"star", (dir / "*").string(), 1, "", notFound, "", allKept},
        {"directory", (dir / "folder").string(), 1, "", notFound, "", allKept},
        {"link to a directory", (dir / "folderlink").string(), 1, "", notFound, "", allKept},
        {"dangling link", (dir / "dangling").string(), 1, "", notFound, "", allKept},
        {"looping link", (dir / "loop1").string(), 1, "", notFound, "", allKept},
        {"fifo", (dir / "fifo").string(), 1, "", notFound, "", allKept},
        {"socket", (dir / "socket").string(), 1, "", notFound, "", allKept},
        {"character device", "/dev/null", 1, "", notFound, "", allKept},
        {"no kind chosen", imagePath, -1, "", "Choose font size", "", allKept},
        {"empty file", emptyPath, 2, "", "", "Range check error", Kept{kHeightNew, 0}},
        // The command line reads files of any size; the hint after its
        // missing signature would search all of the 2 GiB.
        {"2 GiB sparse file", sparsePath, 1, "", "", "Range check error", Kept{kHeightNew, image.size()}, notAsked},
        {"locked by another", lockedPath, 2, "", "",
         "Cannot open file \"" + lockedPath + "\". Resource temporarily unavailable", Kept{kHeightNew, image.size()}},
        {"0x prefix", noFontPath, 0, "0x1A2", wrongHex, "", newData, notAsked},
        {"dollar", noFontPath, 0, "$1A2", wrongHex, "", newData, usage},
        {"suffix h", noFontPath, 0, "1A2h", wrongHex, "", newData, usage},
        {"minus sign", noFontPath, 0, "-5", wrongHex, "", newData, usage},
        {"inner space", noFontPath, 0, "1 2", wrongHex, "", newData, usage},
        {"not a digit", noFontPath, 1, "G", wrongHex, "", newData, usage},
        {"past 32 bits", noFontPath, 0, "100000000", wrongHex, "", newData, pastTheEnd("100000000")},
        {"no 16x32 signature", noFontPath, 3, "", "Font 16\u00D732 exist in files for TOS 3.XX only", "", newData},
        {"no 8x16 signature", noFontPath, 2, "", "Font signature not found. Please enter offset manually...", "",
         newData},
        {"no 8x8 signature", noFontPath, 1, "", "Font signature not found. Please enter offset manually...", "",
         newData},
        {"negative typed offset", noFontPath, 1, "80000000", "", "Range check error", std::nullopt,
         pastTheEnd("80000000")},
        {"font past the 32-bit range", noFontPath, 1, "7FFFFFFF", "", "Integer overflow", std::nullopt,
         pastTheEnd("7FFFFFFF")},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        expectViewerWorks();
        screen = FakeScreen();
        screen.path = imagePath;
        ASSERT_TRUE(viewer.ShowFont(screen.request()));
        viewer.ChangeScale(1);  // scale 5: Show would put it back to the kind's scale
        const TFontSymbols symbolsBefore = viewer.symbols();
        const int sheetsBefore = screen.sheetsShown;
        const auto before = snapshot(dir.path());

        int lock = -1;
        if (t.path == lockedPath) {
            lock = ::open(lockedPath.c_str(), O_RDONLY);
            ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        }
        screen.path = t.path;
        screen.item = t.item;
        screen.offsetBox = t.offsetBox;
        const std::string told = t.message.empty() ? t.error : t.message;
        {
            Watchdog watchdog(60);
            EXPECT_EQ(toldBy(screen, [&] { EXPECT_FALSE(viewer.ShowFont(screen.request())); }), told);
            const CommandLineSays says = t.commandLine.value_or(CommandLineSays{1, told});
            if (t.item >= 0 && says.status != 0) {
                const bool fileRefused = t.kept && t.kept->keeps != kHeightAndDataNew;
                expectCommandLineRefuses(t.path, kFontKinds[size_t(t.item)], t.offsetBox, fileRefused, says);
            }
        }
        if (lock >= 0) ::close(lock);

        EXPECT_EQ(screen.messages, t.message.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{t.message});
        if (t.kept) {
            EXPECT_EQ(viewer.fontHeight(), t.kept->keeps == kAllKept ? 8 : kFontKinds[size_t(t.item)].layout.height);
            EXPECT_EQ(viewer.data().size(), t.kept->dataSize);
            EXPECT_EQ(viewer.offset(), 0x1A2);
            EXPECT_EQ(viewer.scale(), 5);
            EXPECT_EQ(viewer.symbols(), symbolsBefore);
            EXPECT_EQ(screen.sheetsShown, sheetsBefore);
            EXPECT_EQ(screen.offsetBox, t.offsetBox);
            EXPECT_EQ(screen.status[kOffsetPanel], "Offset: 0x001A2");
        }
        EXPECT_EQ(snapshot(dir.path()), before);
        expectViewerWorks();
    }
    ::close(socketFd);
}

// Another process holding a lock on the file while it is read. Readers
// share: one that is reading (a shared lock) does not keep the viewer out;
// a writer holding the file exclusively does.
class LockHolder {
public:
    LockHolder(const std::string& path, int operation) {
        if (::pipe(ready_) != 0 || ::pipe(release_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(path.c_str(), O_RDONLY);
            const char flag = (fd >= 0 && ::flock(fd, operation) == 0) ? '1' : '0';
            if (::write(ready_[1], &flag, 1) != 1) ::_exit(1);
            char ignored;
            ::_exit(::read(release_[0], &ignored, 1) >= 0 ? 0 : 1);  // until the parent lets go
        }
        char flag = 0;
        locked_ = ::read(ready_[0], &flag, 1) == 1 && flag == '1';
    }
    ~LockHolder() {
        if (::write(release_[1], "x", 1) == 1 && pid_ > 0) ::waitpid(pid_, nullptr, 0);
        for (int fd : {ready_[0], ready_[1], release_[0], release_[1]}) ::close(fd);
    }
    bool locked() const { return locked_; }

private:
    int ready_[2]{-1, -1}, release_[2]{-1, -1};
    pid_t pid_ = -1;
    bool locked_ = false;
};

TEST_F(BadInput, FileLockedByAnotherProcess) {
    struct Case {
        const char* what;
        int operation;
        std::string told;
    };
    const Case cases[] = {
        {"a writer's exclusive lock", LOCK_EX, "Cannot open file \"" + imagePath + "\". Resource temporarily unavailable"},
        {"another reader's shared lock", LOCK_SH, ""},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        {
            LockHolder holder(imagePath, t.operation);
            ASSERT_TRUE(holder.locked());
            screen.path = imagePath;
            EXPECT_EQ(toldBy(screen, [&] { viewer.ShowFont(screen.request()); }), t.told);
            if (t.told.empty()) {
                EXPECT_EQ(viewer.data().size(), image.size());
            }
            EXPECT_EQ(testsupport::readFile(imagePath), image);
        }
        expectViewerWorks();
    }
}

// As root the check runs as nobody: root reads any file whatever its mode.
TEST_F(BadInput, UnreadableFile) {
    const std::string secret = dir.write("secret.img", image);
    fs::permissions(secret, fs::perms::none);
    const std::string told = inChild(true, [&] {
        FakeScreen childScreen;
        Viewer childViewer(childScreen);
        childScreen.path = secret;
        std::string result = toldBy(childScreen, [&] { childViewer.ShowFont(childScreen.request()); });
        childScreen.path = imagePath;  // and the same viewer still shows a readable file
        result += " | " + toldBy(childScreen, [&] { childViewer.ShowFont(childScreen.request()); });
        return result + " " + std::to_string(childViewer.offset());
    });
    EXPECT_EQ(told, "Cannot open file \"" + secret + "\". Permission denied |  " + std::to_string(0x1A2));
    EXPECT_EQ(testsupport::readFile(secret), image);
}

// Loads `path` in a child that may map only a little more than it has: an
// attempt to allocate a file's size fails there with "Out of memory".
std::string loadUnderAddressLimit(const std::string& path) {
    return inChild(false, [&] {
        std::ifstream status("/proc/self/status");
        std::string line;
        rlim_t mapped = 0;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0) mapped = std::stoull(line.substr(7)) * 1024;
        const rlimit limit{mapped + (rlim_t{256} << 20), RLIM_INFINITY};
        if (mapped == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) return std::string("<no limit>");
        ByteBuffer data;
        try {
            loadFile(path, data);
        } catch (const GlyphError& error) {
            return std::string(error.what());
        }
        return std::string("loaded");
    });
}

TEST_F(BadInput, TwoGibibyteFileIsRefusedBeforeAllocating) {
    EXPECT_EQ(loadUnderAddressLimit(sparseFile(dir, "2g.bin", off_t{1} << 31)), "Range check error");
}

// The check above means something only if the limit bites: a file just
// under 2 GiB is allocated, and fails.
TEST_F(BadInput, AddressLimitStopsTheAllocationOfALargeFile) {
    if (kAddressSanitizer) GTEST_SKIP() << "under AddressSanitizer a failed allocation ends the process";
    EXPECT_EQ(loadUnderAddressLimit(sparseFile(dir, "under2g.bin", (off_t{1} << 31) - 1)), "Out of memory");
}

// A file that is shorter than the size taken for it, as when it shrinks
// between the size check and the reading, and a read the system fails.
TEST_F(BadInput, ShortAndFailedReads) {
    const Bytes bytes = testsupport::makeFiller(5000);
    const std::string path = dir.write("shrinking.bin", bytes);
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::truncate(path.c_str(), 1000), 0);
    ByteBuffer data = ByteBuffer::copyOf(image);
    EXPECT_EQ(toldBy(screen, [&] { readOpenFile(fd, bytes.size(), data); }), "Stream read error");
    ::close(fd);
    ASSERT_EQ(data.size(), bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 1000, data.data()));
    EXPECT_TRUE(std::all_of(data.data() + 1000, data.data() + data.size(), [](uint8_t b) { return b == 0; }));

    const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    EXPECT_EQ(toldBy(screen, [&] { readOpenFile(folder, 100, data); }), "Stream read error: Is a directory");
    ::close(folder);
    EXPECT_EQ(data.size(), 100u);
}

// A name that passed the check may be something else by the time it is
// opened; the loader must refuse it then, and without blocking.
TEST_F(BadInput, LoaderRefusesWhatIsNotARegularFile) {
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    const int socketFd = bindSocket(dir / "socket");
    ASSERT_GE(socketFd, 0);
    fs::create_directory(dir / "folder");
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {(dir / "fifo").string(), "Invalid argument"},
        {(dir / "socket").string(), "No such device or address"},
        {(dir / "folder").string(), "Invalid argument"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.path);
        ByteBuffer data = ByteBuffer::copyOf(image);
        Watchdog watchdog(60);
        EXPECT_EQ(toldBy(screen, [&] { loadFile(t.path, data); }), "Cannot open file \"" + t.path + "\". " + t.reason);
        EXPECT_EQ(data.size(), image.size());
    }
    ::close(socketFd);
}

// Every stepping key from offsets at both ends of the 32-bit range on an
// 8x8 font, whose last byte lies 2047 bytes after its offset: the sum fails
// before anything changes, and a sheet reaching past the range fails to draw.
// Near 0 the offset stops at 0, from below as from above.
TEST_F(BadInput, EveryKeyNearThe32BitLimits) {
    const std::string small = dir.write("small.bin", testsupport::makeFiller(4096));
    struct Case {
        int32_t start;
        int key;
        int32_t offsetAfter, scaleAfter;
        std::string told;
    };
    const std::string overflow = "Integer overflow";
    const std::string range = "Range check error";
    const Case cases[] = {
        {0x7FFFFFFD, kVkUp, 0x7FFFFFFD, 4, overflow},
        {0x7FFFF800, kVkRight, 0x7FFFF801, 4, overflow},
        {0x7FFFF800, kVkLeft, 0x7FFFF7FF, 4, ""},
        {0x7FFFF800, kVkUp, 0x7FFFF805, 4, overflow},
        {0x7FFFF800, kVkDown, 0x7FFFF7FB, 4, ""},
        {0x7FFFF800, kVkAdd, 0x7FFFF800, 5, ""},
        {0x7FFFF800, kVkOemMinus, 0x7FFFF800, 3, ""},
        {0x7FFFFFFA, kVkUp, 0x7FFFFFFF, 4, overflow},
        {0x7FFFFFFB, kVkUp, 0x7FFFFFFB, 4, overflow},
        {0x7FFFFFFB, kVkRight, 0x7FFFFFFC, 4, overflow},
        {0x7FFFFFFF, kVkRight, 0x7FFFFFFF, 4, overflow},
        {0x7FFFFFFF, kVkUp, 0x7FFFFFFF, 4, overflow},
        {0x7FFFFFFF, kVkLeft, 0x7FFFFFFE, 4, overflow},
        {0x7FFFFFFF, kVkDown, 0x7FFFFFFA, 4, overflow},
        {0x7FFFFFFF, kVkOemPlus, 0x7FFFFFFF, 5, overflow},
        {0x7FFFFFFF, kVkSubtract, 0x7FFFFFFF, 3, overflow},
        {INT32_MIN, kVkLeft, INT32_MIN, 4, overflow},
        {INT32_MIN, kVkDown, INT32_MIN, 4, overflow},
        {INT32_MIN, kVkRight, 0, 4, ""},
        {INT32_MIN, kVkUp, 0, 4, ""},
        {INT32_MIN, kVkAdd, INT32_MIN, 5, range},
        {INT32_MIN, kVkSubtract, INT32_MIN, 3, range},
        {INT32_MIN + 4, kVkDown, INT32_MIN + 4, 4, overflow},
        {INT32_MIN + 4, kVkLeft, 0, 4, ""},
        {INT32_MIN + 5, kVkDown, 0, 4, ""},
        {-1, kVkRight, 0, 4, ""},
        {-3, kVkUp, 2, 4, ""},
        {-1, kVkOemPlus, -1, 5, range},
        {0, kVkLeft, 0, 4, ""},
        {3, kVkDown, 0, 4, ""},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "offset " << t.start << ", key " << std::dec << t.key);
        screen.path = small;
        screen.item = 1;
        screen.offsetBox = hexText(t.start, 1);
        toldBy(screen, [&] { viewer.ShowFont(screen.request()); });  // an offset out of range fails to draw, but is taken
        ASSERT_EQ(viewer.offset(), t.start);
        ASSERT_EQ(viewer.scale(), 4);

        const std::string boxBefore = screen.offsetBox;
        EXPECT_EQ(toldBy(screen, [&] { EXPECT_TRUE(applyKey(viewer, t.key)); }), t.told);
        EXPECT_EQ(viewer.offset(), t.offsetAfter);
        EXPECT_EQ(viewer.scale(), t.scaleAfter);
        if (!t.told.empty() && t.offsetAfter == t.start) {
            EXPECT_EQ(screen.offsetBox, boxBefore);  // refused before the offset changed
        }
        expectViewerWorks();
    }
}

// Holding the plus key far past the largest sheet the program draws (scale
// 139 for 8x8: 1 GiB) and back: every press past it is refused before any
// memory is taken, the last good sheet stays, and coming back draws again.
TEST_F(BadInput, ScaleDrivenTo10000ByKeyRepeat) {
    screen.path = imagePath;
    ASSERT_TRUE(viewer.ShowFont(screen.request()));
    ASSERT_EQ(toldBy(screen, [&] { viewer.SetScale(139); }), "");
    ASSERT_EQ(screen.sheetWidth, 128 * 139);
    const int sheetsBefore = screen.sheetsShown;

    std::map<std::string, int> toldCount;
    while (viewer.scale() < 10000) ++toldCount[toldBy(screen, [&] { applyKey(viewer, kVkAdd); })];
    EXPECT_EQ(toldCount, (std::map<std::string, int>{{"Out of memory", 10000 - 139}}));
    EXPECT_EQ(screen.sheetsShown, sheetsBefore);
    EXPECT_EQ(viewer.sheet().width(), 128 * 139);

    toldCount.clear();
    while (viewer.scale() > 139) ++toldCount[toldBy(screen, [&] { applyKey(viewer, kVkOemMinus); })];
    EXPECT_EQ(toldCount, (std::map<std::string, int>{{"Out of memory", 10000 - 140}, {"", 1}}));
    EXPECT_EQ(screen.sheetsShown, sheetsBefore + 1);
    expectViewerWorks();
}

}  // namespace
}  // namespace glyph
