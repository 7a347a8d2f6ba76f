// glyphoscope-cli find as a process: its lines, its files, its failures, and
// the hint sheet, extract and text give from it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "testsupport/processrun.h"
#include "testsupport/surroundings.h"
#include "testsupport/testfiles.h"

namespace glyph {
namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::TempDir;

testsupport::ProcessResult runCli(const std::filesystem::path& cwd, const std::vector<std::string>& args) {
    return testsupport::runProcess(GLYPHOSCOPE_CLI, args, cwd);
}

Bytes shipped(const std::string& name) {
    std::ifstream in(std::string(GLYPHOSCOPE_SOURCE_DIR) + "/tests/data/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string hex5(size_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%05zX", value);
    return text;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

class FindCli : public ::testing::Test {
protected:
    TempDir dir;
    // An 8x8 font by its look at 04001, EmuTOS's 8x16 font after its
    // signature at 04801 + 0x5000.
    Bytes rom = concat({testsupport::m68kCode(0x4001), shipped("vga8.8x8"), testsupport::m68kCode(0x5000, 2),
                        shipped("emutos.8x16"), testsupport::m68kCode(0x100, 3)});
    std::string romPath = dir.write("rom.img", rom);
};

TEST_F(FindCli, OneFileOneLinePerFont) {
    const testsupport::ProcessResult run = runCli(dir.path(), {"find", romPath});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "8x8 04001 shape\n8x16 09801 signature\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(FindCli, SeveralFilesNameTheirLinesAndSurviveBadOnes) {
    const std::string empty = dir.write("empty.bin", {});
    const std::string tiny = dir.write("tiny.bin", testsupport::noiseBytes(100));
    const testsupport::ProcessResult run =
        runCli(dir.path(), {"find", romPath, "missing.bin", empty, dir.path().string(), tiny, romPath});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, romPath + ": 8x8 04001 shape\n" + romPath + ": 8x16 09801 signature\n" + romPath +
                           ": 8x8 04001 shape\n" + romPath + ": 8x16 09801 signature\n");
    // An empty file holds no font, and is no failure either.
    EXPECT_EQ(run.err, "missing.bin: File not found\n" + dir.path().string() + ": File not found\n");
    // Nor is a short file alone.
    for (const std::string& file : {tiny, empty}) {
        const testsupport::ProcessResult alone = runCli(dir.path(), {"find", file});
        EXPECT_EQ(alone.status, 0) << file;
        EXPECT_EQ(alone.out + alone.err, "") << file;
    }
}

TEST_F(FindCli, AFileThatCannotBeOpenedSaysWhy) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    const std::string locked = dir.write("locked.bin", rom);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const testsupport::ProcessResult run = runCli(dir.path(), {"find", locked});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("Cannot open file \"" + locked + "\". ", 0), 0u) << run.err;
}

TEST_F(FindCli, UsageWithoutFilesOrWithOptions) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"find"}, {"find", romPath, "--kind", "8x8"}}) {
        const testsupport::ProcessResult run = runCli(dir.path(), args);
        EXPECT_EQ(run.status, 2) << args.size();
    }
    const testsupport::ProcessResult help = runCli(dir.path(), {"--help"});
    EXPECT_NE(help.out.find("find FILE..."), std::string::npos);
}

TEST_F(FindCli, MissingSignatureHintsAtTheOffsetsFindSees) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"text", romPath, "--kind", "8x8", "--chars", "A"},
         "Font signature not found. Please enter offset manually...\ntry --offset 04001\n"},
        {{"sheet", romPath, "--kind", "6x6"}, "Font signature not found. Please enter offset manually...\n"},
    };
    const std::string tos3 = dir.write("tos3.img", concat({testsupport::englishText(0x2001), shipped("terminus32.16x32"),
                                                           testsupport::englishText(0x100)}));
    for (const Case& c : cases) {
        const testsupport::ProcessResult run = runCli(dir.path(), c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
    }
    const testsupport::ProcessResult big = runCli(dir.path(), {"sheet", tos3, "--kind", "16x32"});
    EXPECT_EQ(big.status, 1);
    EXPECT_EQ(big.err, "Font 16\u00D732 exist in files for TOS 3.XX only\ntry --offset 02001\n");
    // Two fonts of the kind: both offsets.
    const std::string two = dir.write("two.img", concat({rom, shipped("vga8.8x8"), testsupport::m68kCode(77)}));
    const testsupport::ProcessResult run = runCli(dir.path(), {"extract", two, "--kind", "8x8", "--format", "psf"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Font signature not found. Please enter offset manually...\ntry --offset 04001 or --offset " +
                           hex5(rom.size()) + "\n");
    // The hint's offset works.
    const testsupport::ProcessResult text = runCli(dir.path(), {"text", romPath, "--kind", "8x8", "--offset", "04001", "--chars", "A"});
    EXPECT_EQ(text.status, 0);
}

TEST_F(FindCli, TheProgramsOwnGemFileIsFound) {
    const testsupport::ProcessResult extracted =
        runCli(dir.path(), {"extract", romPath, "--kind", "8x8", "--offset", "4001", "--format", "gem", "--output", "font.fnt"});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    const std::string inside = dir.write("inside.bin", concat({testsupport::englishText(0x123), testsupport::readFile(dir / "font.fnt"),
                                                               testsupport::englishText(0x50)}));
    const testsupport::ProcessResult run = runCli(dir.path(), {"find", "font.fnt", inside});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "font.fnt: gem 00000 header \"8x8 rom.img\" 9pt 8x8 00-FF data 0025A\n"
              "font.fnt: 8x8 0025A header\n" +
                  inside + ": gem 00123 header \"8x8 rom.img\" 9pt 8x8 00-FF data 0037D\n" + inside +
                  ": 8x8 0037D header\n");
}

}  // namespace
}  // namespace glyph
