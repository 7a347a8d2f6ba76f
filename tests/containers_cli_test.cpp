// find, sheet, extract and text on what files hold: archives, compressed
// files and Atari floppy images made by the real tools (zip, 7z, bsdtar,
// gzip, xz, bzip2, zstd, mtools, and Hatari's hmsa for MSA), folders and
// standard input; and on such things broken by hand.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "testsupport/processrun.h"
#include "testsupport/surroundings.h"
#include "testsupport/testfiles.h"

namespace glyph {
namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::ProcessResult;
using testsupport::TempDir;

Bytes shipped(const std::string& name) {
    std::ifstream in(std::string(GLYPHOSCOPE_SOURCE_DIR) + "/tests/data/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// An offset as find prints it.
std::string hex5(size_t offset) {
    char text[32];
    std::snprintf(text, sizeof text, "%05zX", offset);
    return text;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

// The first tool of `tools` that is not installed.
std::optional<std::string> missingTool(std::initializer_list<const char*> tools) {
    for (const char* tool : tools)
        if (!testsupport::findProgram(tool)) return std::string(tool);
    return std::nullopt;
}

#define REQUIRE_TOOLS(...)                                                                       \
    if (const std::optional<std::string> missing = missingTool({__VA_ARGS__}))                  \
        GTEST_SKIP() << *missing << " is not installed (scripts/setup.sh installs it)";

// NAME.st made NAME.msa by hmsa, which exits with 1 when it has converted.
std::string toMsa(const std::string& name) { return "{ hmsa " + name + ".st >/dev/null; test -s " + name + ".msa; }"; }

class Containers : public ::testing::Test {
protected:
    TempDir dir;
    // An 8x8 font by its look at 04001, EmuTOS's 8x16 font after its signature at 09801.
    Bytes rom = concat({testsupport::m68kCode(0x4001), shipped("vga8.8x8"), testsupport::m68kCode(0x5000, 2),
                        shipped("emutos.8x16"), testsupport::m68kCode(0x100, 3)});
    std::string romPath = dir.write("rom.img", rom);

    static std::string romLines(const std::string& name) {
        return name + ": 8x8 04001 shape\n" + name + ": 8x16 09801 signature\n";
    }

    ProcessResult cli(const std::vector<std::string>& args) { return testsupport::runProcess(GLYPHOSCOPE_CLI, args, dir.path()); }

    // A shell command in the folder; the command line is $CLI.
    ProcessResult shell(const std::string& command) {
        return testsupport::runProcess("sh", {"-c", "export MTOOLS_SKIP_CHECK=1 CLI='" GLYPHOSCOPE_CLI "'; " + command},
                                       dir.path());
    }
    void make(const std::string& command) {
        const ProcessResult run = shell(command);
        ASSERT_EQ(run.status, 0) << command << "\n" << run.err;
    }
#define MAKE(command) ASSERT_NO_FATAL_FAILURE(make(command))
    // A double-sided Atari disk made by hmsa, with `files` copied on by mtools.
    void makeDisk(const std::string& name, const std::string& copies) { make("hmsa " + name + " DS >/dev/null && " + copies); }

    // A PSF2 file of EmuTOS's 8x16 font: its glyphs, glyph after glyph.
    void expectEmuTos16(const Bytes& psf, const std::string& name) {
        const Bytes font = shipped("emutos.8x16");
        ASSERT_GE(psf.size(), 32u + 4096u) << name;
        bool same = true;
        for (size_t glyph = 0; glyph < 256; ++glyph)
            for (size_t row = 0; row < 16; ++row) same &= psf[32 + glyph * 16 + row] == font[row * 256 + glyph];
        EXPECT_TRUE(same) << name;
    }

    // Every name find prints is a FILE for the other commands, at the offsets
    // of its lines.
    void expectNamesWork(const std::string& out) {
        std::set<std::string> names;
        for (const std::string& line : lines(out)) names.insert(line.substr(0, line.rfind(": 8x")));
        for (const std::string& name : names) {
            const ProcessResult sheet = cli({"sheet", name, "--kind", "8x16", "--offset", "09801", "--output", "sheet.png"});
            EXPECT_EQ(sheet.status, 0) << name << ": " << sheet.err;
            const ProcessResult extract = cli({"extract", name, "--kind", "8x16", "--format", "psf", "--output", "font.psf"});
            EXPECT_EQ(extract.status, 0) << name << ": " << extract.err;
            expectEmuTos16(testsupport::readFile(dir / "font.psf"), name);
            const ProcessResult text = cli({"text", name, "--kind", "8x8", "--offset", "04001", "--chars", "A"});
            EXPECT_EQ(text.status, 0) << name << ": " << text.err;
            const ProcessResult scan = cli({"scan", name});
            EXPECT_EQ(scan.out, "8x16 09801\n") << name;
        }
    }
};


TEST_F(Containers, EveryKindOfContainerNamesItsFontsAndTheNamesOpen) {
    REQUIRE_TOOLS("zip", "7z", "bsdtar", "gzip", "xz", "bzip2", "zstd", "hmsa", "mcopy", "python3");
    struct Case {
        std::string command;  // makes `file` from rom.img
        std::string file;
        std::vector<std::string> names;  // of the content holding the ROM's bytes
    };
    const std::vector<Case> cases = {
        {"zip -q a.zip rom.img", "a.zip", {"a.zip!/rom.img"}},
        {"7z a -bso0 -bsp0 a.7z rom.img", "a.7z", {"a.7z!/rom.img"}},
        {"bsdtar -cJf a.tar.xz rom.img", "a.tar.xz", {"a.tar.xz!/rom.img"}},
        {"bsdtar --format cpio -cf a.cpio rom.img", "a.cpio", {"a.cpio!/rom.img"}},
        {"bsdtar --format iso9660 -cf a.iso rom.img", "a.iso", {"a.iso!/rom.img"}},
        // No tool here writes LHA: a level-0 header and the bytes stored, by hand.
        {"python3 -c \"import struct; d = open('rom.img', 'rb').read(); c = 0\n"
         "for x in d:\n c ^= x\n for _ in range(8): c = (c >> 1) ^ 0xA001 if c & 1 else c >> 1\n"
         "h = b'-lh0-' + struct.pack('<IIIBBB', len(d), len(d), 0x5A210000, 0x20, 0, 7) + b'ROM.IMG' + struct.pack('<H', c)\n"
         "open('a.lzh', 'wb').write(bytes([len(h), sum(h) & 255]) + h + d + bytes(1))\"",
         "a.lzh", {"a.lzh!/ROM.IMG"}},
        {"gzip -c rom.img >rom.img.gz", "rom.img.gz", {"rom.img.gz"}},
        {"xz -c rom.img >rom.xz", "rom.xz", {"rom.xz"}},
        {"bzip2 -c rom.img >rom.bz2", "rom.bz2", {"rom.bz2"}},
        {"zstd -q -c rom.img >rom.zst", "rom.zst", {"rom.zst"}},
        {"hmsa d.st DS >/dev/null && mmd -i d.st ::FONTS && mcopy -i d.st rom.img ::FONTS/TOS.IMG && mcopy -i d.st rom.img ::",
         "d.st", {"d.st!/FONTS/TOS.IMG", "d.st!/ROM.IMG"}},
        {"hmsa m.st DS >/dev/null && mcopy -i m.st rom.img ::TOS.IMG && " + toMsa("m"), "m.msa", {"m.msa!/TOS.IMG"}},
        // Nested: a disk in a zip; a gzipped ROM in a zip in a gzipped tar.
        {"hmsa n.st DS >/dev/null && mcopy -i n.st rom.img ::TOS.IMG && " + toMsa("n") + " && zip -q n.zip n.msa",
         "n.zip", {"n.zip!/n.msa!/TOS.IMG"}},
        {"gzip -c rom.img >inner.gz && zip -q inner.zip inner.gz && bsdtar -czf outer.tgz inner.zip", "outer.tgz",
         {"outer.tgz!/inner.zip!/inner.gz"}},
    };
    for (const Case& c : cases) {
        MAKE(c.command);
        const ProcessResult run = cli({"find", c.file});
        std::string expected;
        for (const std::string& name : c.names) expected += romLines(name);
        // A compressed file alone is its content: its lines carry no name.
        if (c.names == std::vector<std::string>{c.file}) expected = "8x8 04001 shape\n8x16 09801 signature\n";
        EXPECT_EQ(run.out, expected) << c.command;
        EXPECT_EQ(run.err, "") << c.command;
        EXPECT_EQ(run.status, 0) << c.command;
        expectNamesWork(romLines(c.names[0]));
    }
}

TEST_F(Containers, ADisksOwnBytesHoldWhatNoFileHolds) {
    REQUIRE_TOOLS("hmsa", "mcopy", "mshowfat");
    // GAP.BIN leaves 17 clusters free before B.BIN when it goes; TOS.IMG then
    // starts in them and goes on after B.BIN, split inside its 8x8 font. The
    // deleted OLD.IMG's bytes stay on the disk, in no file.
    dir.write("gap.bin", testsupport::noiseBytes(17 * 1024, 4));
    dir.write("b.bin", testsupport::noiseBytes(1000, 5));
    dir.write("old.img", concat({testsupport::englishText(0x300), shipped("emutos.8x16"), testsupport::englishText(0x200)}));
    // A GEM font file on the disk too: its header and glyphs are the file's alone.
    const ProcessResult gem = cli({"extract", "rom.img", "--kind", "8x8", "--offset", "04001", "--format", "gem", "--output", "font.fnt"});
    ASSERT_EQ(gem.status, 0) << gem.err;
    std::string gemLines;
    for (const std::string& line : lines(cli({"find", "font.fnt"}).out)) gemLines += "d.st!/FONT.FNT: " + line + "\n";
    ASSERT_NE(gemLines.find("gem 00000 header"), std::string::npos) << gemLines;
    ASSERT_NO_FATAL_FAILURE(makeDisk("d.st", "mcopy -i d.st gap.bin ::GAP.BIN && mcopy -i d.st b.bin ::B.BIN && "
                                             "mdel -i d.st ::GAP.BIN && mcopy -i d.st rom.img ::TOS.IMG && "
                                             "mcopy -i d.st font.fnt ::FONT.FNT && "
                                             "mcopy -i d.st old.img ::OLD.IMG && mdel -i d.st ::OLD.IMG"));
    const ProcessResult fat = shell("mshowfat -i d.st ::TOS.IMG");
    ASSERT_EQ(std::count(fat.out.begin(), fat.out.end(), '<'), 2) << "TOS.IMG is not in two pieces: " << fat.out;
    const Bytes disk = testsupport::readFile(dir / "d.st");
    const Bytes old = testsupport::readFile(dir / "old.img");
    const size_t deleted = size_t(std::search(disk.begin(), disk.end(), old.begin(), old.end()) - disk.begin()) + 0x300;
    ASSERT_LT(deleted, disk.size());
    char offset[16];
    std::snprintf(offset, sizeof offset, "%05zX", deleted);
    const ProcessResult run = cli({"find", "d.st"});
    EXPECT_EQ(run.out, "d.st: 8x16 " + std::string(offset) + " signature\n" + gemLines + romLines("d.st!/TOS.IMG"));
    EXPECT_EQ(run.status, 0) << run.err;
    const ProcessResult sheet = cli({"sheet", "d.st", "--kind", "8x16", "--offset", offset, "--output", "s.png"});
    EXPECT_EQ(sheet.status, 0) << sheet.err;
}

TEST_F(Containers, BrokenContainersAreNamedAndTheRestIsSearched) {
    REQUIRE_TOOLS("zip", "hmsa", "mcopy");
    MAKE("cp rom.img r2.img && zip -q whole.zip rom.img r2.img && head -c 30000 whole.zip >cut.zip && "
         "zip -q -P secret locked.zip rom.img && gzip -c rom.img | head -c 9000 >cut.gz && "
         "hmsa t.st DS >/dev/null && mcopy -i t.st rom.img ::TOS.IMG && " + toMsa("t"));
    // The MSA image's first track as a run that stops short; the disk's FAT
    // with TOS.IMG's first cluster pointing at itself, and a copy whose
    // first cluster lies off the disk.
    Bytes msa = testsupport::readFile(dir / "t.msa");
    const size_t length = size_t(msa[10] << 8 | msa[11]);
    ASSERT_LT(length, 9u * 512) << "hmsa left the first track raw";
    msa.insert(msa.begin() + 12, {0xE5, 0x00, 0x00, 0x10});
    msa[10] = uint8_t((length + 4) >> 8), msa[11] = uint8_t(length + 4);
    msa.resize(msa.size() + 4);
    // (the header now claims more than the first track expands to)
    dir.write("t.msa", msa);
    Bytes st = testsupport::readFile(dir / "t.st");
    Bytes looped = st, offDisk = st;
    const size_t fat = 512, root = 512 + 2 * 5 * 512;
    const int first = looped[root + 26] | looped[root + 27] << 8;
    ASSERT_EQ(first, 2);
    looped[fat + 3] = 0x02, looped[fat + 4] = (looped[fat + 4] & 0xF0);  // cluster 2 -> 2
    offDisk[root + 26] = 0xFF, offDisk[root + 27] = 0x0F;
    dir.write("looped.st", looped);
    dir.write("offdisk.st", offDisk);
    const ProcessResult run = cli({"find", "cut.zip", "locked.zip", "cut.gz", "t.msa", "looped.st", "offdisk.st", "rom.img"});
    EXPECT_EQ(run.status, 1);
    // A file whose clusters cannot be followed is no file: its bytes are the disk's.
    EXPECT_EQ(run.out, romLines("cut.zip!/rom.img") + "looped.st: 8x8 06401 shape\nlooped.st: 8x16 0BC01 signature\n" +
                           "offdisk.st: 8x8 06401 shape\noffdisk.st: 8x16 0BC01 signature\n" + romLines("rom.img"));
    const std::vector<std::string> errors = lines(run.err);
    const std::vector<std::string> beginnings = {
        "cut.zip!/r2.img: Stream read error: ", "locked.zip!/rom.img: Encrypted: not searched",
        "cut.gz: Stream read error: ",          "t.msa: MSA track 0, side 0 expands to ",
        "looped.st!/TOS.IMG: Its clusters go round in a loop", "offdisk.st!/TOS.IMG: Its clusters leave the disk"};
    ASSERT_EQ(errors.size(), beginnings.size()) << run.err;
    for (size_t i = 0; i < errors.size(); ++i) EXPECT_TRUE(errors[i].starts_with(beginnings[i])) << errors[i];
}

TEST_F(Containers, BombsStopAtTheLimitsWithANote) {
    REQUIRE_TOOLS("zip", "gzip");
    MAKE("cp rom.img r2.img && zip -q two.zip rom.img r2.img && zip -q z1.zip two.zip && zip -q z2.zip z1.zip && "
         "gzip -c rom.img >g1 && gzip -c g1 >g2 && gzip -c g2 >g3.gz && head -c 5M /dev/zero >zeros && "
         "zip -q bomb.zip zeros rom.img && for i in 1 2 3 4 5; do cp zeros z$i; done && zip -q many.zip z1 z2 z3 z4 z5 rom.img");
    struct Case {
        std::vector<std::string> args;
        std::string out, err;
    };
    const std::vector<Case> cases = {
        // Each member is searched up to the limit: the font at 09801 lies past it.
        {{"find", "two.zip", "--limit", "40K"},
         "two.zip!/rom.img: 8x8 04001 shape\ntwo.zip!/r2.img: 8x8 04001 shape\n",
         "two.zip!/rom.img: note: searched only its first 40K bytes, the most one member or compressed stream gives (--limit)\n"
         "two.zip!/r2.img: note: searched only its first 40K bytes, the most one member or compressed stream gives (--limit)\n"},
        // A bomb member is cut, and the ROM after it still searched.
        {{"find", "bomb.zip", "--limit", "1M"}, romLines("bomb.zip!/rom.img"),
         "bomb.zip!/zeros: note: searched only its first 1M bytes, the most one member or compressed stream gives (--limit)\n"},
        // Many members stop at four members' worth in all.
        {{"find", "many.zip", "--limit", "1M"}, "",
         "many.zip!/z1: note: searched only its first 1M bytes, the most one member or compressed stream gives (--limit)\n"
         "many.zip!/z2: note: searched only its first 1M bytes, the most one member or compressed stream gives (--limit)\n"
         "many.zip!/z3: note: searched only its first 1M bytes, the most one member or compressed stream gives (--limit)\n"
         "many.zip!/z4: note: searched only its first 1M bytes, the most one member or compressed stream gives (--limit)\n"
         "many.zip: note: searched only this far: 4M bytes expanded out of one file is the most (4 times --limit)\n"},
        {{"find", "z2.zip", "--depth", "2"}, "",
         "z2.zip!/z1.zip!/two.zip: note: nested deeper than 2 (--depth): searched as it is, not opened\n"},
        {{"find", "z2.zip", "--depth", "3"}, romLines("z2.zip!/z1.zip!/two.zip!/rom.img") + romLines("z2.zip!/z1.zip!/two.zip!/r2.img"), ""},
        {{"find", "g3.gz", "--depth", "2"}, "", "g3.gz: note: nested deeper than 2 (--depth): searched as it is, not opened\n"},
        {{"find", "g3.gz", "--depth", "3"}, "8x8 04001 shape\n8x16 09801 signature\n", ""},
        {{"find", "g3.gz"}, "8x8 04001 shape\n8x16 09801 signature\n", ""},
    };
    for (const Case& c : cases) {
        const ProcessResult run = cli(c.args);
        EXPECT_EQ(run.out, c.out) << c.args[1];
        EXPECT_EQ(run.err, c.err) << c.args[1];
        EXPECT_EQ(run.status, 0) << c.args[1];
    }
}

TEST_F(Containers, FoldersStandardInputAndWorkersGiveTheSameLines) {
    REQUIRE_TOOLS("zip", "gzip");
    std::filesystem::create_directories(dir / "tree/b");
    std::filesystem::create_directories(dir / "tree/a");
    std::string expected;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "tree/a/f" + std::to_string(i) + ".img";
        dir.write(name, i % 3 ? rom : testsupport::m68kCode(0x3000, uint32_t(i)));
        if (i % 3) expected += romLines(name);  // name order: f0, f1, f10, f11, f2 ...
    }
    MAKE("zip -q tree/b/z.zip rom.img && ln -s ../a tree/b/link && mkfifo tree/b/pipe");
    const ProcessResult one = cli({"find", "-r", "tree", "--workers", "1"});
    const ProcessResult two = cli({"find", "-r", "tree", "--workers", "2"});
    const ProcessResult many = cli({"find", "-r", "tree", "--workers", "7"});
    std::vector<std::string> sorted = lines(one.out);
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.err, "tree/b/link: note: a link to a folder, not followed\ntree/b/pipe: note: not a regular file, skipped\n");
    EXPECT_EQ(sorted.size(), 8u * 2u + 2u);
    EXPECT_TRUE(one.out.starts_with("tree/a/f1.img: 8x8 04001 shape\n")) << one.out;
    EXPECT_TRUE(one.out.ends_with(romLines("tree/b/z.zip!/rom.img"))) << one.out;
    EXPECT_EQ(two.out, one.out);
    EXPECT_EQ(two.err, one.err);
    EXPECT_EQ(many.out, one.out);
    // Output that cannot be written ends the walk and the searches at the
    // first line, before the notes that come after it.
    const ProcessResult full = shell("\"$CLI\" find -r tree --workers 3 >/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "Stream write error: No space left on device\n");

    // Standard input: a pipe (members streamed), and a file.
    const ProcessResult piped = shell("cat tree/b/z.zip | \"$CLI\" find -; gzip -c rom.img | \"$CLI\" find - ; \"$CLI\" find - <rom.img");
    EXPECT_EQ(piped.out, romLines("-!/rom.img") + "8x8 04001 shape\n8x16 09801 signature\n8x8 04001 shape\n8x16 09801 signature\n");
    const ProcessResult sheet = shell("cat tree/b/z.zip | \"$CLI\" sheet '-!/rom.img' --kind 8x16 --output -");
    EXPECT_EQ(sheet.status, 0) << sheet.err;
    EXPECT_TRUE(sheet.out.starts_with("\x89PNG"));
}

TEST_F(Containers, AProgressLineOnATerminalOnly) {
    REQUIRE_TOOLS("script");
    // Standard input that takes a second and a half to end keeps find
    // running past the second after which the line shows; find's output
    // goes to the terminal script makes. Bounded in time, whatever script
    // does.
    const ProcessResult terminal =
        shell("timeout 60 script -qec '{ cat rom.img; sleep 1.5; } | \"$CLI\" find -' /dev/null");
    EXPECT_EQ(terminal.status, 0) << terminal.err;
    const std::string& seen = terminal.out;
    const size_t progress = seen.find("\r\033[Kfind: 0 files, 0.0 MiB, 0 fonts");
    EXPECT_NE(progress, std::string::npos) << seen;
    // Each time it is drawn it is cleared again before anything else comes
    // (another drawing or a line), and the lines come whole.
    const std::regex drawn("\r\033\\[Kfind: [^\r\n]*");
    for (auto it = std::sregex_iterator(seen.begin(), seen.end(), drawn); it != std::sregex_iterator(); ++it) {
        const size_t after = size_t(it->position() + it->length());
        EXPECT_EQ(seen.compare(after, 4, "\r\033[K"), 0) << seen;
    }
    const std::string linesSeen = std::regex_replace(std::regex_replace(seen, drawn, ""), std::regex("\r\033\\[K"), "");
    EXPECT_TRUE(linesSeen.ends_with("8x8 04001 shape\r\n8x16 09801 signature\r\n")) << seen;
    const ProcessResult piped = shell("{ cat rom.img; sleep 1.5; } | \"$CLI\" find -");
    EXPECT_EQ(piped.out, "8x8 04001 shape\n8x16 09801 signature\n");
    EXPECT_EQ(piped.err, "");
}

TEST_F(Containers, JsonSaysWhatTheTextLinesSay) {
    REQUIRE_TOOLS("zip");
    const ProcessResult gem = cli({"extract", "rom.img", "--kind", "8x16", "--format", "gem", "--output", "sys16.fnt"});
    ASSERT_EQ(gem.status, 0) << gem.err;
    MAKE("zip -q fonts.zip rom.img sys16.fnt");
    const ProcessResult text = cli({"find", "fonts.zip", "rom.img"});
    const ProcessResult json = cli({"find", "fonts.zip", "rom.img", "--json"});
    ASSERT_EQ(text.status, 0);
    ASSERT_EQ(json.status, 0);
    const std::vector<std::string> textLines = lines(text.out), jsonLines = lines(json.out);
    ASSERT_EQ(jsonLines.size(), textLines.size());
    // Each object's fields, written as the text line writes them.
    const std::regex object(R"re(\{"file":"([^"]*)","kind":"([^"]*)","offset":(\d+),"method":"([a-z]+)"(.*)\})re");
    const std::regex gemDetails(R"re(,"face":"([^"]*)","points":(\d+),"width":(\d+),"height":(\d+),"first":(\d+),"last":(\d+),"data":(\d+))re");
    for (size_t i = 0; i < jsonLines.size(); ++i) {
        std::smatch m, d;
        ASSERT_TRUE(std::regex_match(jsonLines[i], m, object)) << jsonLines[i];
        char offset[32];
        std::snprintf(offset, sizeof offset, "%05llX", std::stoull(m[3]));
        std::string line = m[1].str() + ": " + m[2].str() + " " + offset + " " + m[4].str();
        const std::string details = m[5];
        if (std::regex_match(details, d, gemDetails)) {
            char range[32], data[32];
            std::snprintf(range, sizeof range, "%02X-%02X", std::stoi(d[5]), std::stoi(d[6]));
            std::snprintf(data, sizeof data, "%05llX", std::stoull(d[7]));
            line += " \"" + d[1].str() + "\" " + d[2].str() + "pt " + d[3].str() + "x" + d[4].str() + " " + range + " data " + data;
        } else {
            EXPECT_EQ(details, "") << jsonLines[i];
        }
        EXPECT_EQ(line, textLines[i]);
    }
    EXPECT_NE(text.out.find("fonts.zip!/sys16.fnt: gem 00000 header"), std::string::npos) << text.out;
}

// Nothing to read is no font and no failure; a compressed file cut short
// before its first byte of content is a failure all the same.
TEST_F(Containers, EmptyContentIsNoFontAndCutContentIsAFailure) {
    REQUIRE_TOOLS("gzip", "xz", "zstd", "bzip2", "zip");
    MAKE("mkdir -p tree/deep && : >tree/empty && : >tree/deep/empty.img && cp rom.img tree/ && "
         "for z in gzip xz zstd bzip2; do printf '' | $z -c >tree/empty.$z; done && "
         "(cd tree && zip -q empty.zip empty) && printf '' | gzip -c | gzip -c >tree/twice.gz");
    const ProcessResult run = cli({"find", "-r", "tree"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, romLines("tree/rom.img"));
    for (const char* empty : {"tree/empty", "tree/empty.gzip", "tree/empty.xz", "tree/empty.zstd", "tree/twice.gz"}) {
        const ProcessResult alone = cli({"find", empty});
        EXPECT_EQ(alone.status, 0) << empty << ": " << alone.err;
        EXPECT_EQ(alone.out + alone.err, "") << empty;
        EXPECT_EQ(shell(std::string("\"$CLI\" find - <") + empty).status, 0) << empty;
        EXPECT_EQ(shell(std::string("cat ") + empty + " | \"$CLI\" find -").status, 0) << empty;
    }
    // The other commands keep an empty file's failure.
    for (const char* named : {"tree/empty", "tree/empty.gzip"}) {
        const ProcessResult scan = cli({"scan", named});
        EXPECT_EQ(scan.status, 1) << named;
        EXPECT_EQ(scan.err, "Range check error\n") << named;
    }

    // Cut inside the deflate data, and inside the gzip header itself.
    MAKE("gzip -c rom.img | head -c 300 >tree/cut.gz && gzip -c rom.img | head -c 12 >tree/header.gz");
    const ProcessResult cut = cli({"find", "-r", "tree"});
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.out, romLines("tree/rom.img"));
    EXPECT_EQ(cut.err, "tree/cut.gz: Stream read error: truncated gzip input\n"
                       "tree/header.gz: Stream read error: the compressed data is cut short\n");
}

// Names come out as UTF-8 in any locale, escaped as the text lines escape
// them, once in JSON, and every name printed opens.
TEST_F(Containers, MemberNamesAreUtf8InAnyLocaleAndOpenAsPrinted) {
    REQUIRE_TOOLS("7z", "python3");
    MAKE("mkdir -p fonts && cp rom.img fonts/gr\u00F6\u00DFe.fnt && 7z a -bso0 -bsp0 roms.7z fonts && "
         "python3 -c \"import zipfile; z = zipfile.ZipFile('esc.zip', 'w'); "
         "[z.write('rom.img', n) for n in ('new\\nline.fnt', 'tab\\tand.fnt', 'del\\x7f.fnt', "
         "'fonts/gr\u00F6\u00DFe.fnt')]; z.close()\"");
    const std::vector<std::string> printed = {"roms.7z!/fonts/gr\u00F6\u00DFe.fnt", "esc.zip!/new\\nline.fnt",
                                              "esc.zip!/tab\\tand.fnt", "esc.zip!/del\\x7F.fnt",
                                              "esc.zip!/fonts/gr\u00F6\u00DFe.fnt"};
    for (const char* locale : {"C", "C.UTF-8", "POSIX"}) {
        const std::string env = std::string("LC_ALL=") + locale + " ";
        const ProcessResult text = shell(env + "\"$CLI\" find roms.7z esc.zip");
        ASSERT_EQ(text.status, 0) << locale << ": " << text.err;
        std::string expected;
        for (const std::string& name : printed) expected += romLines(name);
        EXPECT_EQ(text.out, expected) << locale;
        // Python's own JSON reader gives back each line's name.
        const ProcessResult json = shell(env + "\"$CLI\" find roms.7z esc.zip --json | python3 -c \"import json, sys\n"
                                               "for l in sys.stdin: o = json.loads(l); print(o['file'] + ': ' + o['kind'])\"");
        ASSERT_EQ(json.status, 0) << json.err;
        std::string kinds;
        for (const std::string& name : printed) kinds += name + ": 8x8\n" + name + ": 8x16\n";
        EXPECT_EQ(json.out, kinds) << locale;
    }
    expectNamesWork(cli({"find", "roms.7z", "esc.zip"}).out);
}

TEST_F(Containers, ExtractWritesEveryFontUnderASafeNameAndReplacesNothing) {
    REQUIRE_TOOLS("python3");
    // Member names that would be paths, or move the terminal.
    MAKE("python3 -c \"import zipfile; z = zipfile.ZipFile('evil.zip', 'w'); "
         "[z.write('rom.img', n) for n in ('../../up/x.img', '/abs/y.img', 'a\\x1b[2Jb.img', '...')]; z.close()\"");
    const ProcessResult first = cli({"find", "evil.zip", "--extract", "out", "--format", "psf"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("evil.zip!/a\\x1B[2Jb.img: 8x16 09801 signature"), std::string::npos) << first.out;
    const std::vector<std::string> written = testsupport::filesIn(dir / "out");
    EXPECT_EQ(written, (std::vector<std::string>{
                           "evil.zip_8x16_09801.psf", "evil.zip_8x8_04001.psf", "evil.zip_a_2Jb.img_8x16_09801.psf",
                           "evil.zip_a_2Jb.img_8x8_04001.psf", "evil.zip_abs_y.img_8x16_09801.psf",
                           "evil.zip_abs_y.img_8x8_04001.psf", "evil.zip_up_x.img_8x16_09801.psf",
                           "evil.zip_up_x.img_8x8_04001.psf"}));
    for (const std::string& name : written) {
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-"), std::string::npos) << name;
        EXPECT_NE(name[0], '.');
    }
    const Bytes before = testsupport::readFile(dir / "out" / written[0]);
    const ProcessResult again = cli({"find", "evil.zip", "--extract", "out", "--format", "psf"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(testsupport::filesIn(dir / "out").size(), 16u);
    EXPECT_EQ(testsupport::readFile(dir / "out" / written[0]), before);
    expectEmuTos16(testsupport::readFile(dir / "out" / "evil.zip_a_2Jb.img_8x16_09801-2.psf"), "-2");
}

TEST_F(Containers, LargeStreamsAreSearchedThroughAWindow) {
    REQUIRE_TOOLS("gzip", "zip");
    // 20 MiB of code with the ROM at its end: more than is held whole.
    const std::string big = dir.write("big.img", concat({testsupport::m68kCode(20 << 20, 9), rom}));
    MAKE("gzip -1 -c big.img >big.gz && zip -q -1 big.zip big.img");
    const ProcessResult plain = cli({"find", "big.img"});
    ASSERT_EQ(plain.status, 0);
    ASSERT_NE(plain.out, "");
    std::string named;
    for (const std::string& line : lines(plain.out)) named += "big.zip!/big.img: " + line + "\n";
    EXPECT_EQ(cli({"find", "big.gz"}).out, plain.out);
    EXPECT_EQ(cli({"find", "big.zip"}).out, named);
    EXPECT_EQ(shell("gzip -dc big.gz | \"$CLI\" find -").out, plain.out);
    // The other commands read a font far into such content.
    const std::string at = hex5((20 << 20) + 0x9801);
    for (const std::string name : {"big.gz", "big.zip!/big.img"}) {
        const ProcessResult extract = cli({"extract", name, "--kind", "8x16", "--offset", at, "--format", "psf", "--output", "font.psf"});
        EXPECT_EQ(extract.status, 0) << name << ": " << extract.err;
        expectEmuTos16(testsupport::readFile(dir / "font.psf"), name);
        EXPECT_EQ(cli({"sheet", name, "--kind", "8x16", "--offset", at, "--output", "s.png"}).status, 0) << name;
        EXPECT_EQ(cli({"text", name, "--kind", "8x16", "--offset", at, "--chars", "A"}).status, 0) << name;
        EXPECT_EQ(cli({"scan", name}).out, "8x16 " + at + "\n") << name;
    }
}

TEST_F(Containers, ARealFileWithBangSlashInItsNameIsItself) {
    std::filesystem::create_directories(dir / "x.zip!");
    dir.write("x.zip!/rom.img", rom);
    const ProcessResult run = cli({"find", "x.zip!/rom.img"});
    EXPECT_EQ(run.out, "8x8 04001 shape\n8x16 09801 signature\n");
    EXPECT_EQ(cli({"scan", "x.zip!/rom.img"}).out, "8x16 09801\n");
    const ProcessResult missing = cli({"scan", "rom.img!/inner"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "File not found\n");
}

// A compressed stream inside other bytes: each format as its own tool
// writes it, the ROM its content.
struct StreamTool {
    const char* name;
    const char* command;  // writes s.z from rom.img
};
const StreamTool kStreamTools[] = {
    {"gzip", "gzip -c rom.img >s.z"},
    {"zlib", "python3 -c \"import sys, zlib; sys.stdout.buffer.write(zlib.compress(open('rom.img', 'rb').read(), 9))\" >s.z"},
    {"xz", "xz -c rom.img >s.z"},
    {"lzma", "xz --format=lzma -c rom.img >s.z"},
    {"zstd", "zstd -q -c rom.img >s.z"},
    {"bzip2", "bzip2 -c rom.img >s.z"},
    {"lz4", "lz4 -q -c rom.img >s.z"},
    {"lz4 legacy", "lz4 -l -q -c rom.img >s.z"},
};

Bytes spliced(const Bytes& host, size_t at, const Bytes& inside) {
    Bytes out(host.begin(), host.begin() + ptrdiff_t(at));
    out.insert(out.end(), inside.begin(), inside.end());
    out.insert(out.end(), host.begin() + ptrdiff_t(at), host.end());
    return out;
}

TEST_F(Containers, StreamsAnywhereInARealBinaryAreOpenedAndTheirNamesOpen) {
    REQUIRE_TOOLS("gzip", "xz", "zstd", "bzip2", "lz4", "python3");
    const Bytes host = testsupport::readFile("/bin/ls");
    ASSERT_GT(host.size(), 0x10000u);
    for (size_t i = 0; i < std::size(kStreamTools); ++i) {
        const StreamTool& tool = kStreamTools[i];
        SCOPED_TRACE(tool.name);
        MAKE(tool.command);
        const Bytes stream = testsupport::readFile(dir / "s.z");
        const size_t at = 0x3001 + 0x777 * i;
        // The host's own lines are those it has with zeros where the stream is.
        dir.write("blank.bin", spliced(host, at, Bytes(stream.size())));
        dir.write("file.bin", spliced(host, at, stream));
        const ProcessResult blank = cli({"find", "blank.bin"}), run = cli({"find", "file.bin"});
        ASSERT_EQ(blank.status, 0);
        const std::string name = "file.bin!@" + hex5(at);
        EXPECT_EQ(run.out, blank.out + romLines(name));
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
        expectNamesWork(romLines(name));
        const ProcessResult patch = cli({"patch", name, "--kind", "8x16", "--from", "font.psf", "--output", "new.bin"});
        EXPECT_EQ(patch.status, 1);
        EXPECT_NE(patch.err.find("patch writes whole files"), std::string::npos) << patch.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "new.bin"));
    }
}

TEST_F(Containers, StreamsNestInStreamsAndMembersAndCountAsDepth) {
    REQUIRE_TOOLS("gzip", "bzip2", "zip");
    // Code, then bzip2 of (noise, then gzip of the ROM), zipped as blob.bin.
    // (xz or zstd would keep the gzip stream as it is, and it would be found
    // in blob.bin's own bytes too, where it truly is.)
    MAKE("gzip -c rom.img >inner.gz");
    dir.write("middle.bin", concat({testsupport::noiseBytes(333, 4), testsupport::readFile(dir / "inner.gz")}));
    MAKE("bzip2 -c middle.bin >middle.bz2");
    dir.write("blob.bin", concat({testsupport::m68kCode(1001, 6), testsupport::readFile(dir / "middle.bz2"), testsupport::m68kCode(99, 7)}));
    MAKE("zip -q a.zip blob.bin");
    const std::string name = "a.zip!/blob.bin!@003E9!@0014D";
    const ProcessResult run = cli({"find", "a.zip"});
    EXPECT_EQ(run.out, romLines(name));
    EXPECT_EQ(run.err, "");
    expectNamesWork(romLines(name));
    // The zip member is one level, each stream another.
    const ProcessResult shallow = cli({"find", "a.zip", "--depth", "2"});
    EXPECT_EQ(shallow.out, "");
    EXPECT_EQ(shallow.err, "a.zip!/blob.bin!@003E9!@0014D: note: nested deeper than 2 (--depth): searched as it is, not opened\n");
    EXPECT_EQ(cli({"find", "a.zip", "--depth", "3"}).out, romLines(name));
}

TEST_F(Containers, CutAndDamagedStreamsGiveWhatDecodedAndSaySo) {
    REQUIRE_TOOLS("gzip", "xz", "zstd", "bzip2");
    // The ROM, then noise that does not compress: a cut or a flipped byte
    // in the stream's last sixth lies past the fonts (bzip2 decodes whole
    // blocks: of 100 kB with -1, the ROM's is the first).
    dir.write("rom.img", concat({rom, testsupport::noiseBytes(0x30000, 8)}));
    const std::vector<std::string> formats = {"gzip", "xz", "zstd", "bzip2"};
    for (const std::string& format : formats) {
        SCOPED_TRACE(format);
        MAKE(format + (format == "zstd" ? " -q" : format == "bzip2" ? " -1" : "") + " -c rom.img >s.z");
        const Bytes stream = testsupport::readFile(dir / "s.z");
        const Bytes code = testsupport::m68kCode(0x801, 3);
        Bytes damaged = stream;
        damaged[damaged.size() * 5 / 6] ^= 0x55;
        dir.write("cut.bin", concat({code, Bytes(stream.begin(), stream.begin() + ptrdiff_t(stream.size() * 5 / 6))}));
        dir.write("damaged.bin", concat({code, damaged, code}));
        const ProcessResult cut = cli({"find", "cut.bin"}), broken = cli({"find", "damaged.bin"});
        EXPECT_EQ(cut.out, romLines("cut.bin!@00801"));
        EXPECT_TRUE(std::regex_match(cut.err, std::regex("cut.bin!@00801: note: the " + format +
                                                         " stream is cut short after [0-9]+ bytes of content: searched up to there\n")))
            << cut.err;
        EXPECT_EQ(broken.out, romLines("damaged.bin!@00801"));
        EXPECT_TRUE(std::regex_match(broken.err, std::regex("damaged.bin!@00801: note: the " + format +
                                                            " stream is damaged \\(.+\\) after [0-9]+ bytes of content: searched up to there\n")))
            << broken.err;
        EXPECT_EQ(cut.status, 0);
        EXPECT_EQ(broken.status, 0);
    }
    // A header with chance bytes after it is no stream: no line, no note.
    Bytes fake = testsupport::noiseBytes(0x4000, 9);
    for (size_t at = 0x100; at + 2 < fake.size(); at += 0x400) fake[at] = 0x78, fake[at + 1] = 0x9C;
    dir.write("fake.bin", fake);
    const ProcessResult none = cli({"find", "fake.bin"});
    EXPECT_EQ(none.out + none.err, "");
}

TEST_F(Containers, TheLimitBoundsEachStreamAndTheSearchGoesOn) {
    REQUIRE_TOOLS("python3");
    // zlib of 3 MiB of zeros and the ROM, then the ROM as the file's own bytes.
    MAKE("python3 -c \"import sys, zlib; sys.stdout.buffer.write(zlib.compress(bytes(3 << 20) + open('rom.img', 'rb').read()))\" >s.z");
    dir.write("file.bin", concat({testsupport::m68kCode(0x201, 2), testsupport::readFile(dir / "s.z"), Bytes(0x1000), rom}));
    const size_t romAt = 0x201 + testsupport::readFile(dir / "s.z").size() + 0x1000;
    const std::string own = "8x8 " + hex5(romAt + 0x4001) + " shape\n8x16 " + hex5(romAt + 0x9801) + " signature\n";
    const ProcessResult limited = cli({"find", "file.bin", "--limit", "1M"});
    EXPECT_EQ(limited.out, own);
    EXPECT_EQ(limited.err,
              "file.bin!@00201: note: searched only its first 1M bytes, the most one member or compressed stream gives (--limit)\n");
    const ProcessResult whole = cli({"find", "file.bin"});
    EXPECT_EQ(whole.out, own + "file.bin!@00201: 8x8 304001 shape\nfile.bin!@00201: 8x16 309801 signature\n");
    EXPECT_EQ(whole.err, "");
}

TEST_F(Containers, AStreamInContentTooLargeToHoldIsOpenedFromACopy) {
    REQUIRE_TOOLS("gzip");
    // gzip of 20 MiB of noise, then a gzip stream of the ROM, then more noise.
    MAKE("gzip -c rom.img >inner.gz");
    dir.write("big.bin", concat({testsupport::noiseBytes(20 << 20, 10), testsupport::readFile(dir / "inner.gz"),
                                 testsupport::noiseBytes(0x1001, 11)}));
    MAKE("gzip -1 -c big.bin >big.gz");
    const std::string name = "big.gz!@1400000";
    const ProcessResult run = cli({"find", "big.gz"});
    EXPECT_EQ(run.out, romLines(name));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(shell("cat big.gz | \"$CLI\" find -").out, romLines("-!@1400000"));
    expectNamesWork(romLines(name));
}

}  // namespace
}  // namespace glyph
