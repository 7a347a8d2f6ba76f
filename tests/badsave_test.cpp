// Saving against hostile targets, signals and limits, through each way the
// program saves: the window's (the viewer's save) and the command line's
// sheet and extract. Every case must give its text and leave every file it
// was not asked to write as it was, and no temporary file anywhere.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "base/errors.h"
#include "formats/png/pngwriter.h"
#include "io/atomicfile.h"
#include "testsupport/errorof.h"
#include "testsupport/fakescreen.h"
#include "testsupport/oscases.h"
#include "testsupport/pngdecode.h"
#include "testsupport/processrun.h"
#include "testsupport/sanitizers.h"
#include "testsupport/testfiles.h"
#include "testsupport/tosimage.h"
#include "viewer/viewer.h"

namespace glyph {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using testsupport::TempDir;

// Filler, then an 8x8 font at 1A2.
Bytes makeImage() { return testsupport::makeImage({{1}}).bytes; }

const Bytes kOldBytes = {'o', 'l', 'd'};

// The ways the program saves: the save function itself (what every way
// below goes through), the window's save (the viewer's), and the command
// line's sheet and extract.
enum class SaveWay { Function, Window, Sheet, Extract };

std::string nameOf(SaveWay way) {
    switch (way) {
        case SaveWay::Function: return "the save function";
        case SaveWay::Window: return "the window's save";
        case SaveWay::Sheet: return "sheet";
        case SaveWay::Extract: return "extract";
    }
    return "?";
}

// The first bytes of what each way writes: a PNG, or a PSF 2 font.
Bytes magicOf(SaveWay way) {
    return way == SaveWay::Extract ? Bytes{0x72, 0xB5, 0x4A, 0x86} : Bytes{0x89, 'P', 'N', 'G'};
}

bool holdsNewBytes(const fs::path& file, SaveWay way) {
    const Bytes bytes = testsupport::readFile(file);
    const Bytes magic = magicOf(way);
    return bytes.size() > magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

std::vector<std::string> commandLineOf(SaveWay way, const std::string& input, const std::string& target) {
    if (way == SaveWay::Sheet) return {"sheet", input, "--kind", "8x8", "--output", target};
    return {"extract", input, "--kind", "8x8", "--format", "psf", "--output", target};
}

// What a save told the user ("" when it saved and said so), and what more
// the in-process ways show.
struct SaveOutcome {
    std::string told;
    // The save function: whether it asked for the bytes, and the descriptors
    // open before and after it.
    bool produced = false;
    size_t descriptorsBefore = 0, descriptorsAfter = 0;
    // The window's save: whether the same viewer saves elsewhere right after.
    bool savesAgain = false;
};

// The in-process ways run in a child process: their outcome comes back as
// its text, the numbers first.
std::string textOf(const SaveOutcome& outcome) {
    return std::to_string(outcome.produced) + " " + std::to_string(outcome.descriptorsBefore) + " " +
           std::to_string(outcome.descriptorsAfter) + " " + std::to_string(outcome.savesAgain) + " " + outcome.told;
}

SaveOutcome outcomeOf(const std::string& text) {
    SaveOutcome outcome;
    std::istringstream fields(text);
    if (!(fields >> outcome.produced >> outcome.descriptorsBefore >> outcome.descriptorsAfter >> outcome.savesAgain))
        return {"<no outcome> " + text};
    fields.get();
    std::getline(fields, outcome.told, '\0');
    return outcome;
}

// The command line as nobody runs it: a copy it can reach when the test runs
// as root, made once and removed when the test program ends.
std::string programForNobody() {
    if (::geteuid() != 0) return GLYPHOSCOPE_CLI;
    static const testsupport::ProgramForNobody copy(GLYPHOSCOPE_CLI);
    return copy.path();
}

// Saves the 8x8 font of `input` (or, for the save function, a small sheet)
// as `target`. The in-process ways run in a child process, the command line
// runs as a program; all as nobody when `asNobody` and the test runs as root.
SaveOutcome saveThrough(SaveWay way, const std::string& input, const std::string& target, bool asNobody) {
    testsupport::Watchdog watchdog(120);  // a save that opened a FIFO would hang here
    if (way == SaveWay::Function) {
        return outcomeOf(testsupport::inChild(asNobody, [&] {
            // The input is the file the save must not write, as in the viewer.
            struct stat info {};
            if (::stat(input.c_str(), &info) != 0) return std::string("<no input>");
            const Bitmap sheet(8, 8);
            SaveOutcome outcome;
            outcome.descriptorsBefore = testsupport::openDescriptors();
            try {
                saveFileAtomically(
                    target,
                    [&](const ByteSink& sink) {
                        outcome.produced = true;
                        writePng(sheet, sink);
                    },
                    FileIdentity::of(info));
            } catch (const GlyphError& error) {
                outcome.told = error.what();
            }
            outcome.descriptorsAfter = testsupport::openDescriptors();
            return textOf(outcome);
        }));
    }
    if (way == SaveWay::Window) {
        return outcomeOf(testsupport::inChild(asNobody, [&] {
            testsupport::FakeScreen screen;
            screen.path = input;
            Viewer viewer(screen);
            if (!viewer.ShowFont(screen.request())) return std::string("<no sheet>");
            SaveOutcome outcome;
            try {
                viewer.SaveImageAs(target);
                const std::string& panel = screen.status[kGlyphPanel];
                if (panel != "Saved as: " + target) outcome.told = "<panel> " + panel;
            } catch (const GlyphError& error) {
                outcome.told = error.what();
                const fs::path good =
                    fs::temp_directory_path() / ("glyphoscope-bad-" + std::to_string(::getpid()) + ".png");
                outcome.savesAgain = testsupport::errorOf([&] { viewer.SaveImageAs(good.string()); }).empty() &&
                                     fs::file_size(good) > 0;
                fs::remove(good);
            }
            return textOf(outcome);
        }));
    }
    const testsupport::ProcessResult run =
        testsupport::runProcess(asNobody ? programForNobody() : GLYPHOSCOPE_CLI, commandLineOf(way, input, target),
                                fs::path(input).parent_path(),
                                asNobody ? testsupport::BeforeExec(testsupport::nobodyWhenRoot) : testsupport::BeforeExec());
    if (run.status == 0) return {run.out == "Saved as: " + target + "\n" ? "" : "<out> " + run.out};
    if (run.status == 1 && run.out.empty() && !run.err.empty() && run.err.back() == '\n')
        return {run.err.substr(0, run.err.size() - 1)};
    return {"<status " + std::to_string(run.status) + "> " + run.err};
}

// Who saves: root, or an ordinary user (nobody when the test runs as root,
// the user running the test otherwise).
struct Saver {
    bool root;
    uid_t uid;
    gid_t gid;
};

std::vector<Saver> saversHere() {
    if (::geteuid() == 0) return {{true, 0, 0}, {false, testsupport::kNobody, testsupport::kNobody}};
    return {{false, ::geteuid(), ::getegid()}};
}

// A folder anybody may write, holding the input: tos.img, root's (or the
// user's) file that everybody may read.
class World {
public:
    World() {
        fs::permissions(dir_.path(), fs::perms(0755));
        fs::create_directory(folder_);
        fs::permissions(folder_, fs::perms(0777));
        input_ = dir_.write("w/tos.img", makeImage());
        fs::permissions(input_, fs::perms(0644));
    }
    const fs::path& folder() const { return folder_; }
    const std::string& input() const { return input_; }

private:
    TempDir dir_;
    fs::path folder_ = dir_ / "w";
    std::string input_;
};

// A file of `owner` with the old bytes and `mode`.
std::string oldFile(const fs::path& path, uid_t owner, gid_t group, fs::perms mode = fs::perms(0644)) {
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(kOldBytes.data()), std::streamsize(kOldBytes.size()));
    }
    fs::permissions(path, mode);
    EXPECT_EQ(::lchown(path.c_str(), owner, group), 0) << path;
    return path.string();
}

struct stat statOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

struct TargetCase {
    const char* what;
    // Makes the target in the folder, for `saver`, and returns its path.
    std::function<std::string(const fs::path& folder, const Saver& saver)> make;
    // Why root and an ordinary user are refused; empty when the save goes through.
    std::string refusedForRoot, refusedForUser;
    // The names in the folder a save changes (or makes); everything else stays.
    std::set<std::string> changed;
    // What else must hold after a save that went through.
    std::function<void(const fs::path& folder, const Saver& saver)> afterSave;
    bool needsRoot = false;  // it needs a file of another user
};

const std::string kNotRegular = kNotARegularFile;
const std::string kInput = kIsTheInputFile;
const std::string kDenied = "Permission denied";

std::vector<TargetCase> targetCases() {
    const auto nothingMore = [](const fs::path&, const Saver&) {};
    return {
        {"character device", [](const fs::path&, const Saver&) { return std::string("/dev/null"); }, kNotRegular,
         kNotRegular, {}, nothingMore},
        {"FIFO",
         [](const fs::path& folder, const Saver&) {
             EXPECT_EQ(::mkfifo((folder / "fifo.png").c_str(), 0666), 0);
             return (folder / "fifo.png").string();
         },
         kNotRegular, kNotRegular, {}, nothingMore},
        {"socket",
         [](const fs::path& folder, const Saver&) {
             const int fd = testsupport::bindSocket(folder / "socket.png");
             EXPECT_GE(fd, 0);
             ::close(fd);  // the socket's node stays
             return (folder / "socket.png").string();
         },
         kNotRegular, kNotRegular, {}, nothingMore},
        {"folder",
         [](const fs::path& folder, const Saver&) {
             fs::create_directory(folder / "sub.png");
             return (folder / "sub.png").string();
         },
         "Is a directory", "Is a directory", {}, nothingMore},
        {"file in a missing folder",
         [](const fs::path& folder, const Saver&) { return (folder / "absent" / "out.png").string(); },
         "No such file or directory", "No such file or directory", {}, nothingMore},
        {"link to a file: the file is replaced, the link stays",
         [](const fs::path& folder, const Saver& saver) {
             oldFile(folder / "real.png", saver.uid, saver.gid);
             fs::create_symlink("real.png", folder / "link.png");
             return (folder / "link.png").string();
         },
         "", "", {"real.png"},
         [](const fs::path& folder, const Saver&) {
             EXPECT_TRUE(fs::is_symlink(folder / "link.png"));
             EXPECT_EQ(fs::read_symlink(folder / "link.png"), "real.png");
         }},
        {"link to a device",
         [](const fs::path& folder, const Saver&) {
             fs::create_symlink("/dev/null", folder / "device.png");
             return (folder / "device.png").string();
         },
         kNotRegular, kNotRegular, {}, nothingMore},
        {"dangling link: nothing is created where it points",
         [](const fs::path& folder, const Saver&) {
             fs::create_symlink("missing.png", folder / "dangling.png");
             return (folder / "dangling.png").string();
         },
         "No such file or directory", "No such file or directory", {}, nothingMore},
        {"link loop",
         [](const fs::path& folder, const Saver&) {
             fs::create_symlink("loop2.png", folder / "loop1.png");
             fs::create_symlink("loop1.png", folder / "loop2.png");
             return (folder / "loop1.png").string();
         },
         "Too many levels of symbolic links", "Too many levels of symbolic links", {}, nothingMore},
        {"hard-linked file: written in place, both names keep it",
         [](const fs::path& folder, const Saver& saver) {
             oldFile(folder / "hard.png", saver.uid, saver.gid);
             fs::create_hard_link(folder / "hard.png", folder / "hard2.png");
             return (folder / "hard.png").string();
         },
         "", "", {"hard.png", "hard2.png"},
         [](const fs::path& folder, const Saver&) {
             const struct stat one = statOf(folder / "hard.png"), two = statOf(folder / "hard2.png");
             EXPECT_EQ(one.st_ino, two.st_ino);
             EXPECT_EQ(one.st_nlink, 2u);
         }},
        {"0600 file keeps its mode and owner",
         [](const fs::path& folder, const Saver& saver) {
             return oldFile(folder / "private.png", saver.uid, saver.gid, fs::perms(0600));
         },
         "", "", {"private.png"},
         [](const fs::path& folder, const Saver& saver) {
             const struct stat info = statOf(folder / "private.png");
             EXPECT_EQ(info.st_mode & 07777, 0600u);
             EXPECT_EQ(info.st_uid, saver.uid);
             EXPECT_EQ(info.st_gid, saver.gid);
         }},
        {"another user's file: root keeps its owner, a user may not write it",
         [](const fs::path& folder, const Saver& saver) {
             const uid_t other = saver.root ? testsupport::kNobody : 0;
             return oldFile(folder / "theirs.png", other, other);
         },
         "", kDenied, {"theirs.png"},
         [](const fs::path& folder, const Saver&) {
             const struct stat info = statOf(folder / "theirs.png");
             EXPECT_EQ(info.st_uid, testsupport::kNobody);
             EXPECT_EQ(info.st_gid, testsupport::kNobody);
             EXPECT_EQ(info.st_mode & 07777, 0644u);
         },
         true},
        {"file without write permission, for root too",
         [](const fs::path& folder, const Saver& saver) {
             return oldFile(folder / "readonly.png", saver.uid, saver.gid, fs::perms(0444));
         },
         kDenied, kDenied, {}, nothingMore},
        {"writable file in a folder that takes no new file: written in place",
         [](const fs::path& folder, const Saver& saver) {
             fs::create_directory(folder / "closed");
             const std::string target = oldFile(folder / "closed" / "mine.png", saver.uid, saver.gid);
             fs::permissions(folder / "closed", fs::perms(0555));
             return target;
         },
         "", "", {"closed/mine.png"},
         [](const fs::path& folder, const Saver& saver) {
             const struct stat info = statOf(folder / "closed" / "mine.png");
             EXPECT_EQ(info.st_uid, saver.uid);
             EXPECT_EQ(info.st_mode & 07777, 0644u);
         }},
        {"new file", [](const fs::path& folder, const Saver&) { return (folder / "new.png").string(); }, "", "",
         {"new.png"}, nothingMore},
        {"new file in a folder that takes no new file: only root may",
         [](const fs::path& folder, const Saver&) {
             fs::create_directory(folder / "closed");
             fs::permissions(folder / "closed", fs::perms(0555));
             return (folder / "closed" / "new.png").string();
         },
         "", kDenied, {"closed/new.png"}, nothingMore},
        {"another user's file in a folder that takes no new file: root keeps its owner, a user may not write it",
         [](const fs::path& folder, const Saver& saver) {
             const uid_t other = saver.root ? testsupport::kNobody : 0;
             fs::create_directory(folder / "closed");
             const std::string target = oldFile(folder / "closed" / "theirs.png", other, other);
             fs::permissions(folder / "closed", fs::perms(0555));
             return target;
         },
         "", kDenied, {"closed/theirs.png"},
         [](const fs::path& folder, const Saver&) {
             const struct stat info = statOf(folder / "closed" / "theirs.png");
             EXPECT_EQ(info.st_uid, testsupport::kNobody);
             EXPECT_EQ(info.st_mode & 07777, 0644u);
         },
         true},
        {"the input itself", [](const fs::path& folder, const Saver&) { return (folder / "tos.img").string(); },
         kInput, kInput, {}, nothingMore},
        {"a link to the input",
         [](const fs::path& folder, const Saver&) {
             fs::create_symlink("tos.img", folder / "input.png");
             return (folder / "input.png").string();
         },
         kInput, kInput, {}, nothingMore},
        {"a hard link to the input",
         [](const fs::path& folder, const Saver&) {
             fs::create_hard_link(folder / "tos.img", folder / "alias.png");
             return (folder / "alias.png").string();
         },
         kInput, kInput, {}, nothingMore},
    };
}

std::string relativeName(const fs::path& folder, const std::string& entry) {
    return fs::path(entry).lexically_relative(folder).string();
}

TEST(BadSave, EveryKindOfTargetThroughEveryWayOfSaving) {
    for (const Saver& saver : saversHere()) {
        for (const TargetCase& t : targetCases()) {
            if (t.needsRoot && ::geteuid() != 0) continue;
            for (SaveWay way : {SaveWay::Function, SaveWay::Window, SaveWay::Sheet, SaveWay::Extract}) {
                SCOPED_TRACE(std::string(t.what) + ", " + nameOf(way) + (saver.root ? ", as root" : ", as a user"));
                World world;
                const std::string target = t.make(world.folder(), saver);
                const auto before = testsupport::snapshot(world.folder());
                const std::string refused = saver.root ? t.refusedForRoot : t.refusedForUser;

                const SaveOutcome outcome = saveThrough(way, world.input(), target, !saver.root);
                const std::string& told = outcome.told;

                const auto after = testsupport::snapshot(world.folder());
                if (!refused.empty()) {
                    EXPECT_EQ(told, "Cannot create file \"" + target + "\". " + refused);
                    EXPECT_EQ(after, before);
                    if (way == SaveWay::Function) {
                        // Refused before any byte is asked for, and nothing left open.
                        EXPECT_FALSE(outcome.produced);
                        EXPECT_EQ(outcome.descriptorsAfter, outcome.descriptorsBefore);
                    }
                    if (way == SaveWay::Window) {
                        EXPECT_TRUE(outcome.savesAgain);  // the same viewer still saves
                    }
                } else {
                    EXPECT_EQ(told, "");
                    for (const auto& [entry, what] : after) {
                        const std::string name = relativeName(world.folder(), entry);
                        if (t.changed.count(name)) {
                            EXPECT_TRUE(holdsNewBytes(entry, way)) << name;
                        } else {
                            EXPECT_EQ(before.count(entry) ? before.at(entry) : "<new>", what) << name;
                        }
                    }
                    for (const auto& [entry, what] : before) EXPECT_TRUE(after.count(entry)) << entry << " is gone";
                    t.afterSave(world.folder(), saver);
                }
                EXPECT_TRUE(fs::is_character_file("/dev/null"));
                EXPECT_EQ(testsupport::readFile(world.input()), makeImage());
            }
        }
    }
}

// A small tmpfs of its own, in a mount namespace of its own: only root can
// make one, and not in every container. The old sheet is replaced through a
// temporary file, or rewritten in place when it has a second name.
TEST(BadSave, FullDiskLeavesTheOldFileAndNoTemporaryFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    TempDir dir;
    const std::string imagePath = dir.write("tos.img", makeImage());
    for (bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked ? "hard-linked" : "one name");
        const fs::path disk = dir / (hardLinked ? "linked" : "single");
        fs::create_directory(disk);
        const std::string told = testsupport::inChild(false, [&]() -> std::string {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
                return "<no mount> " + systemMessage(errno);
            // The old sheet and a filler leave two of the sixteen pages free.
            const std::string target = (disk / "font.png").string();
            dir.write(fs::relative(target, dir.path()), Bytes(100, 7));
            if (hardLinked) fs::create_hard_link(target, disk / "other.png");
            dir.write(fs::relative(disk / "filler", dir.path()), Bytes(13 * 4096, 0));
            const auto before = testsupport::snapshot(disk);

            testsupport::FakeScreen childScreen;
            childScreen.path = imagePath;
            Viewer childViewer(childScreen);
            if (!childViewer.ShowFont(childScreen.request())) return "<no sheet>";
            std::string result = testsupport::errorOf([&] { childViewer.SaveImageAs(target); });
            result += testsupport::snapshot(disk) == before ? " | kept" : " | changed";
            fs::remove(disk / "filler");
            result += " | " + testsupport::errorOf([&] { childViewer.SaveImageAs(target); });
            result += fs::file_size(target) > 100 ? " replaced" : " not replaced";
            if (hardLinked) result += fs::equivalent(target, disk / "other.png") ? " linked" : " unlinked";
            return result;
        });
        if (told.rfind("<no mount>", 0) == 0) GTEST_SKIP() << "cannot mount a tmpfs here: " << told;
        EXPECT_EQ(told, std::string("Stream write error: No space left on device | kept |  replaced") +
                            (hardLinked ? " linked" : ""));
    }
}

// ---------------------------------------------------------------- a deep current folder

// A current folder whose full path the kernel does not take (over 4096
// bytes): reading works there, and so must saving by a short relative name.
// Each way saves a new file, replaces it, saves through a link to it, and
// names a missing folder.
TEST(DeepFolder, SavesByRelativeNamesInAFolderDeeperThanPathMax) {
    TempDir dir;
    const std::string input = dir.write("tos.img", makeImage());
    for (SaveWay way : {SaveWay::Function, SaveWay::Window, SaveWay::Sheet, SaveWay::Extract}) {
        SCOPED_TRACE(nameOf(way));
        const testsupport::DeepFolder deep(dir.path());
        ASSERT_GT(deep.length(), 4096u);
        const int folder = deep.open();
        ASSERT_GE(folder, 0);

        // What saving `target` from the deep folder tells ("" when it saved).
        const auto saveThere = [&](const std::string& target) -> std::string {
            if (way == SaveWay::Function || way == SaveWay::Window) {
                return testsupport::inChild(false, [&] {
                    if (!deep.enter()) return std::string("<cannot enter>");
                    if (way == SaveWay::Function)
                        return testsupport::errorOf([&] {
                            saveFileAtomically(target, [](const ByteSink& sink) { writePng(Bitmap(8, 8), sink); });
                        });
                    testsupport::FakeScreen screen;
                    screen.path = input;
                    Viewer viewer(screen);
                    if (!viewer.ShowFont(screen.request())) return std::string("<no sheet>");
                    return testsupport::errorOf([&] { viewer.SaveImageAs(target); });
                });
            }
            const testsupport::ProcessResult run =
                testsupport::runProcess(GLYPHOSCOPE_CLI, commandLineOf(way, input, target), dir.path(), [&deep] {
                    if (!deep.enter()) ::_exit(126);
                });
            if (run.status == 0 && run.out == "Saved as: " + target + "\n") return "";
            if (run.status == 1 && run.out.empty() && run.err.ends_with("\n"))
                return run.err.substr(0, run.err.size() - 1);
            return "<status " + std::to_string(run.status) + "> " + run.out + run.err;
        };
        const auto holdsNew = [&](const std::string& name) {
            const Bytes bytes = testsupport::readFileAt(folder, name);
            const Bytes magic = magicOf(way);
            return bytes.size() > magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
        };

        EXPECT_EQ(saveThere("out.png"), "");
        EXPECT_TRUE(holdsNew("out.png"));

        ASSERT_EQ(::unlinkat(folder, "out.png", 0), 0);
        {
            const int old = ::openat(folder, "out.png", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
            ASSERT_GE(old, 0);
            ASSERT_EQ(::write(old, kOldBytes.data(), kOldBytes.size()), ssize_t(kOldBytes.size()));
            ::close(old);
        }
        EXPECT_EQ(saveThere("out.png"), "");
        EXPECT_TRUE(holdsNew("out.png"));
        struct stat info {};
        ASSERT_EQ(::fstatat(folder, "out.png", &info, AT_SYMLINK_NOFOLLOW), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u);

        ASSERT_EQ(::unlinkat(folder, "out.png", 0), 0);
        ASSERT_EQ(::symlinkat("out.png", folder, "link.png"), 0);
        {
            const int old = ::openat(folder, "out.png", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            ASSERT_GE(old, 0);
            ::close(old);
        }
        EXPECT_EQ(saveThere("link.png"), "");
        EXPECT_TRUE(holdsNew("out.png"));
        ASSERT_EQ(::fstatat(folder, "link.png", &info, AT_SYMLINK_NOFOLLOW), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));

        // The text names the folder in full, as everywhere.
        const std::string told = saveThere("absent/out.png");
        const std::string start = "Cannot create file \"" + dir.path().string() + "/";
        const std::string end = "/absent/out.png\". No such file or directory";
        EXPECT_TRUE(told.starts_with(start) && told.ends_with(end) && told.size() > deep.length())
            << told.substr(0, 200) << "..." << told.substr(told.size() - std::min(told.size(), size_t(200)));
        EXPECT_EQ(testsupport::filesAt(folder), (std::vector<std::string>{"link.png", "out.png"}));
        ::close(folder);
    }
}

// ---------------------------------------------------------------- racing saves

// Processes that start together: each waits in `release` until every one is
// ready, then runs.
class StartingLine {
public:
    StartingLine() {
        if (::pipe2(ends_, O_CLOEXEC) != 0) ends_[0] = ends_[1] = -1;
    }
    ~StartingLine() {
        for (int end : ends_)
            if (end >= 0) ::close(end);
    }
    // In each racer: blocks until `release`.
    void wait() const {
        ::close(ends_[1]);
        char ignored;
        while (::read(ends_[0], &ignored, 1) < 0 && errno == EINTR) {
        }
    }
    // In the test: lets every racer go at once.
    void release() {
        ::close(ends_[1]);
        ends_[1] = -1;
    }
    bool ready() const { return ends_[0] >= 0; }

private:
    int ends_[2];
};

constexpr int kRacers = 6;

// Every round, six saves of one new file start at once, each with bytes of
// its own. Each must succeed, leave no temporary file, and the file must be
// one of them whole. A save that took another's arrival for a dangling
// link, or swept away another's temporary file, fails a round now and then.
TEST(RacingSaves, SixSavesOfOneNewFileAllSucceedAndLeaveOneWholeFile) {
    TempDir dir;
    const std::string input = dir.write("tos.img", makeImage());
    const fs::path out = dir / "out";
    fs::create_directory(out);
    const std::string target = (out / "same.png").string();

    // Forked savers race closest: they need most rounds to show a fault, and
    // each round is quick. The command line has a program to start first.
    const struct {
        SaveWay way;
        int rounds;
    } ways[] = {{SaveWay::Function, 250}, {SaveWay::Sheet, 20}};
    for (const auto& [way, rounds] : ways) {
        SCOPED_TRACE(nameOf(way));
        // What each racer writes: the sheet at scale 1 to 6, or a sheet of
        // 1 to 6 cells.
        std::vector<Bytes> candidates;
        for (int racer = 0; racer < kRacers; ++racer) {
            if (way == SaveWay::Sheet) {
                const std::string reference = (dir / ("scale" + std::to_string(racer + 1) + ".png")).string();
                const testsupport::ProcessResult run = testsupport::runProcess(
                    GLYPHOSCOPE_CLI,
                    {"sheet", input, "--kind", "8x8", "--scale", std::to_string(racer + 1), "--output", reference},
                    dir.path());
                ASSERT_EQ(run.status, 0) << run.err;
                candidates.push_back(testsupport::readFile(reference));
            } else {
                Bytes png;
                writePng(Bitmap(8 * (racer + 1), 8),
                         [&png](const uint8_t* data, size_t size) { png.insert(png.end(), data, data + size); });
                candidates.push_back(png);
            }
        }

        // A few failed rounds tell enough.
        int failedRounds = 0;
        for (int round = 0; round < rounds && failedRounds < 3; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            fs::remove(target);
            StartingLine line;
            ASSERT_TRUE(line.ready());
            std::vector<std::unique_ptr<testsupport::StartedProcess>> racers;
            std::vector<pid_t> children;
            for (int racer = 0; racer < kRacers; ++racer) {
                if (way == SaveWay::Sheet) {
                    racers.push_back(std::make_unique<testsupport::StartedProcess>(
                        GLYPHOSCOPE_CLI,
                        std::vector<std::string>{"sheet", input, "--kind", "8x8", "--scale",
                                                 std::to_string(racer + 1), "--output", target},
                        dir.path(), [&line] { line.wait(); }));
                    continue;
                }
                const pid_t child = ::fork();
                if (child == 0) {
                    line.wait();
                    const Bytes& bytes = candidates[size_t(racer)];
                    const std::string told = testsupport::errorOf([&] {
                        saveFileAtomically(target, [&](const ByteSink& sink) { sink(bytes.data(), bytes.size()); });
                    });
                    // The reason, if any, comes back on standard error.
                    if (!told.empty()) (void)!::write(2, told.data(), told.size());
                    ::_exit(told.empty() ? 0 : 1);
                }
                ASSERT_GT(child, 0);
                children.push_back(child);
            }
            line.release();

            std::vector<std::string> failures;
            for (auto& racer : racers) {
                const testsupport::ProcessResult result = racer->wait();
                if (result.status != 0 || result.out != "Saved as: " + target + "\n")
                    failures.push_back(std::to_string(result.status) + ": " + result.err);
            }
            for (pid_t child : children) {
                int status = 0;
                ::waitpid(child, &status, 0);
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    failures.push_back("status " + std::to_string(status));
            }
            EXPECT_EQ(failures, std::vector<std::string>{});
            EXPECT_EQ(testsupport::filesIn(out), std::vector<std::string>{"same.png"});
            const Bytes saved = testsupport::readFile(target);
            EXPECT_NE(std::find(candidates.begin(), candidates.end(), saved), candidates.end())
                << "a file of " << saved.size() << " bytes that no racer wrote";
            EXPECT_NO_THROW(testsupport::decodePng(saved));
            if (!failures.empty() || ::testing::Test::HasFailure()) ++failedRounds;
        }
    }
}

// ---------------------------------------------------------------- signals

// Waits until `pid` writes its temporary file in `folder`: one it has open
// there, and when `named`, one the folder lists. False when the process ends
// first or takes a minute.
bool waitForTemporaryFile(pid_t pid, const fs::path& folder, bool named) {
    const std::string prefix = folder.string() + "/";
    const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code error;
        bool open = false;
        for (const auto& entry : fs::directory_iterator(descriptors, error)) {
            std::error_code ignored;
            open = open || fs::read_symlink(entry.path(), ignored).string().rfind(prefix, 0) == 0;
        }
        if (error) return false;
        bool listed = !named;
        for (const auto& entry : fs::directory_iterator(folder))
            listed = listed || entry.path().filename().string().rfind(".font.png.", 0) == 0;
        if (open && listed) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The program without /proc, where files cannot be made without a name and
// the save falls back to a named temporary file. Needs root and a mount
// namespace of its own.
void withoutProc() {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::umount2("/proc", MNT_DETACH) != 0)
        ::_exit(126);
}

// AddressSanitizer finds the stack through /proc: without it, it reports
// errors that are not there as soon as an exception is thrown.
bool canRunWithoutProc() {
    return ::geteuid() == 0 && !testsupport::kAddressSanitizer && testsupport::inChild(false, [] {
               withoutProc();
               return std::string(::access("/proc/self/fd", F_OK) == 0 ? "still there" : "gone");
           }) == "gone";
}

// A sheet large enough that writing it takes a good part of a second.
constexpr const char* kLargeScale = "60";

class SaveSignals : public ::testing::Test {
protected:
    void SetUp() override { freshTarget(); }

    // An empty output folder but for the old file, for each case.
    void freshTarget() {
        fs::remove_all(out);
        fs::create_directory(out);
        target = oldFile(out / "font.png", ::geteuid(), ::getegid());
    }

    // Starts the large save; `setUp` prepares its process. It starts with
    // the signals at their default action, as from a terminal, whatever this
    // test inherited (a background job ignores SIGINT), and a signal that
    // dumps core does not: the dump is not what is tested.
    std::unique_ptr<testsupport::StartedProcess> startSave(const testsupport::BeforeExec& setUp = {}) {
        return std::make_unique<testsupport::StartedProcess>(
            GLYPHOSCOPE_CLI,
            std::vector<std::string>{"sheet", input, "--kind", "8x8", "--scale", kLargeScale, "--output", target},
            dir.path(), [setUp] {
                for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(signal, SIG_DFL);
                sigset_t none;
                ::sigemptyset(&none);
                ::sigprocmask(SIG_SETMASK, &none, nullptr);
                const rlimit noCore{0, 0};
                ::setrlimit(RLIMIT_CORE, &noCore);
                if (setUp) setUp();
            });
    }

    TempDir dir;
    std::string input = dir.write("tos.img", makeImage());
    fs::path out = dir / "out";
    std::string target;
};

TEST_F(SaveSignals, SignalMidSaveLeavesTheOldFileAndNoTemporaryFile) {
    struct Case {
        int signal;
        bool namedTemporary;  // without /proc
    };
    std::vector<Case> cases;
    for (bool named : {false, true})
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGKILL}) cases.push_back({signal, named});
    const bool namedPossible = canRunWithoutProc();

    for (const Case& t : cases) {
        if (t.namedTemporary && !namedPossible) continue;
        SCOPED_TRACE(std::string(strsignal(t.signal)) + (t.namedTemporary ? ", named temporary file" : ""));
        freshTarget();
        const auto before = testsupport::snapshot(out);
        auto save = startSave(t.namedTemporary ? testsupport::BeforeExec(withoutProc) : testsupport::BeforeExec());
        ASSERT_TRUE(waitForTemporaryFile(save->pid(), out, t.namedTemporary));
        ASSERT_EQ(::kill(save->pid(), t.signal), 0);
        const testsupport::ProcessResult result = save->wait();
        EXPECT_EQ(result.signal, t.signal) << result.status << " " << result.err;

        auto after = testsupport::snapshot(out);
        if (t.signal == SIGKILL && t.namedTemporary) {
            // Nothing can clean up after SIGKILL: what it leaves is hidden,
            // and the next save of the same file removes it.
            ASSERT_EQ(after.size(), 2u);
            const std::string left = fs::path(after.begin()->first).filename();
            EXPECT_EQ(left.rfind(".font.png." + std::to_string(save->pid()) + ".", 0), 0u) << left;
            EXPECT_EQ(after.rbegin()->second, before.begin()->second);

            testsupport::ProcessResult next = testsupport::runProcess(
                GLYPHOSCOPE_CLI, {"sheet", input, "--kind", "8x8", "--output", target}, dir.path());
            EXPECT_EQ(next.status, 0) << next.err;
            after = testsupport::snapshot(out);
            EXPECT_EQ(after.size(), 1u);
            EXPECT_TRUE(holdsNewBytes(target, SaveWay::Sheet));
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

// A file-size limit: the write fails, the save reports it and cleans up,
// instead of the process being killed by SIGXFSZ.
TEST_F(SaveSignals, FileSizeLimitFailsTheSaveCleanly) {
    const bool namedPossible = canRunWithoutProc();
    for (bool named : {false, true}) {
        if (named && !namedPossible) continue;
        SCOPED_TRACE(named ? "named temporary file" : "unnamed temporary file");
        freshTarget();
        const auto before = testsupport::snapshot(out);
        auto save = startSave([named] {
            if (named) withoutProc();
            const rlimit limit{64 * 1024, RLIM_INFINITY};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        });
        const testsupport::ProcessResult result = save->wait();
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "Stream write error: File too large\n");
        EXPECT_EQ(testsupport::snapshot(out), before);
    }
}

}  // namespace
}  // namespace glyph
