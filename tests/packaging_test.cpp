// The installation: the menu entry, the manual page, and what cmake --install
// puts where.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "cli/commandtable.h"
#include "formats/fontformat.h"
#include "testsupport/processrun.h"
#include "testsupport/testfiles.h"

namespace glyph {
namespace {

const std::filesystem::path kPackaging = std::filesystem::path(GLYPHOSCOPE_SOURCE_DIR) / "packaging";
// glyphoscope-cli's page as the build makes it from its template.
const std::filesystem::path kCliPage = std::filesystem::path(GLYPHOSCOPE_BINARY_DIR) / "packaging" / "glyphoscope-cli.1";

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Packaging, DesktopEntryValidates) {
    if (!testsupport::findProgram("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils)";
    const testsupport::ProcessResult run =
        testsupport::runProcess("desktop-file-validate", {(kPackaging / "glyphoscope.desktop").string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out + run.err, "");  // hints and warnings too
}

TEST(Packaging, ManualPagesFormatWithoutWarnings) {
    if (!testsupport::findProgram("groff")) GTEST_SKIP() << "groff is not installed (package groff-base)";
    for (const std::filesystem::path& page : {kCliPage, kPackaging / "glyphoscope.1"}) {
        const testsupport::ProcessResult run =
            testsupport::runProcess("groff", {"-man", "-Tutf8", "-ww", "-z", page.string()});
        EXPECT_EQ(run.status, 0) << page;
        EXPECT_EQ(run.err, "") << page;
    }
}

// Debian's machine-readable format: the header, then paragraphs of
// fields; every Files paragraph names a licence, and every licence named
// by a short name alone has its text in a paragraph of its own.
TEST(Packaging, CopyrightFileIsInDebiansFormat) {
    const std::string text = slurp(kPackaging / "copyright");
    ASSERT_TRUE(text.starts_with("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    ASSERT_TRUE(text.ends_with("\n"));
    std::vector<std::map<std::string, std::string>> paragraphs(1);
    std::istringstream lines(text);
    std::string field;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            EXPECT_FALSE(paragraphs.back().empty()) << "two empty lines in a row";
            paragraphs.emplace_back();
        } else if (line[0] == ' ') {
            EXPECT_FALSE(field.empty()) << "a continuation line without its field: " << line;
            paragraphs.back()[field] += "\n" + line;
        } else {
            const size_t colon = line.find(':');
            ASSERT_NE(colon, std::string::npos) << line;
            field = line.substr(0, colon);
            EXPECT_EQ(paragraphs.back().count(field), 0u) << field << " twice";
            paragraphs.back()[field] = line.substr(colon + 1);
        }
    }
    std::set<std::string> named, defined;
    size_t files = 0;
    for (const auto& paragraph : paragraphs) {
        if (paragraph.count("Files")) {
            ++files;
            EXPECT_TRUE(paragraph.count("Copyright")) << paragraph.at("Files");
            ASSERT_TRUE(paragraph.count("License")) << paragraph.at("Files");
            const std::string& licence = paragraph.at("License");
            if (licence.find('\n') == std::string::npos) named.insert(licence);
        } else if (paragraph.count("License")) {
            const std::string& licence = paragraph.at("License");
            EXPECT_NE(licence.find('\n'), std::string::npos) << "no text for" << licence;
            defined.insert(licence.substr(0, licence.find('\n')));
        }
    }
    EXPECT_TRUE(paragraphs.front().count("Upstream-Name"));
    EXPECT_GE(files, 2u);
    EXPECT_EQ(named, defined);
    // The files the package ships from outside are named.
    EXPECT_NE(text.find("\nFiles: charsets/data/ATARIST.TXT\n"), std::string::npos);
}

// The program is MIT-licensed: the package's copyright file says so for
// its own files and carries the licence's words as LICENSE has them, and
// both manual pages name it.
TEST(Packaging, LicenceIsMitEverywhere) {
    const std::string licence = slurp(std::filesystem::path(GLYPHOSCOPE_SOURCE_DIR) / "LICENSE");
    ASSERT_TRUE(licence.starts_with("MIT License\n"));
    const size_t permission = licence.find("Permission is hereby granted");
    ASSERT_NE(permission, std::string::npos);
    // Debian's form of the same text: each line indented, an empty line a " .".
    std::string expected = "License: MIT\n";
    std::istringstream lines(licence.substr(permission));
    for (std::string line; std::getline(lines, line);) expected += line.empty() ? " .\n" : " " + line + "\n";
    const std::string copyright = slurp(kPackaging / "copyright");
    EXPECT_NE(copyright.find("\nFiles: *\nCopyright: 2026-2027 the Glyphoscope developers\nLicense: MIT\n"), std::string::npos);
    EXPECT_NE(copyright.find("\n" + expected), std::string::npos) << expected;
    for (const std::filesystem::path& page : {kCliPage, kPackaging / "glyphoscope.1"})
        EXPECT_NE(slurp(page).find(".SH COPYRIGHT\n"), std::string::npos) << page;
    const std::string readme = slurp(std::filesystem::path(GLYPHOSCOPE_SOURCE_DIR) / "README.md");
    EXPECT_NE(readme.find("## Licence\n\nMIT"), std::string::npos);
}

TEST(Packaging, DesktopEntryPassesTheFile) {
    const std::string entry = slurp(kPackaging / "glyphoscope.desktop");
    EXPECT_NE(entry.find("\nExec=glyphoscope %f\n"), std::string::npos);
}

TEST(Packaging, ManualPageHasEveryCommandAndOption) {
    const std::string page = slurp(kCliPage);
    ASSERT_FALSE(page.empty());
    std::set<std::string> words;
    const std::string help = cli::helpText();
    const std::regex option("--[a-z][a-z0-9]*"), command("glyphoscope-cli ([a-z]+) FILE");
    // Each has a paragraph of its own: ".TP", then the name in bold, with
    // its value (".BI --kind KIND"), alone, a switch (".B --json"), or after
    // its short form (".BR -h , --help").
    std::set<std::string> options;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
        options.insert(it->str().substr(2));
    for (const std::string& name : options) {
        const std::regex paragraph("\\.TP\n(\\.BI \\\\-\\\\-" + name + " |\\.B \\\\-\\\\-" + name +
                                   "\n|\\.BR \\\\-[a-zA-Z] \", \" \\\\-\\\\-" + name + "\n)");
        EXPECT_TRUE(std::regex_search(page, paragraph)) << name;
    }
    for (auto it = std::sregex_iterator(help.begin(), help.end(), command); it != std::sregex_iterator(); ++it)
        words.insert(".TP\n.B " + (*it)[1].str() + "\n");
    ASSERT_GE(options.size() + words.size(), 10u);
    for (const std::string& word : words) EXPECT_NE(page.find(word), std::string::npos) << word;
}

// The page's lists of formats are the program's: every format as --format
// and --from take it, with its extension and its description, as the page prints them.
TEST(Packaging, ManualPageListsEveryFontFormat) {
    if (!testsupport::findProgram("groff")) GTEST_SKIP() << "groff is not installed (package groff-base)";
    const testsupport::ProcessResult run =
        testsupport::runProcess("groff", {"-man", "-Tascii", "-P-cbou", "-rLL=200n", "-rHY=0", kCliPage.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = std::regex_replace(run.out, std::regex("[ \n]+"), " ");
    std::vector<const FontFormat*> formats(fontFormats().begin(), fontFormats().end());
    formats.insert(formats.end(), readableFormats().begin(), readableFormats().end());  // patch's --from
    for (const FontFormat* format : formats) {
        const std::string entry = std::string(format->name) + " (" + std::string(format->extension) + ") " +
                                  std::string(format->description) + ".";
        EXPECT_NE(text.find(entry), std::string::npos) << entry;
    }
}

TEST(Packaging, InstallPutsEveryFileInItsPlace) {
    testsupport::TempDir prefix;
    const testsupport::ProcessResult install =
        testsupport::runProcess(CMAKE_COMMAND, {"--install", GLYPHOSCOPE_BINARY_DIR, "--prefix", prefix.path().string()});
    ASSERT_EQ(install.status, 0) << install.out << install.err;

    std::vector<std::string> expected = {"bin/glyphoscope-cli", "share/doc/glyphoscope/ATARIST.TXT",
                                         "share/doc/glyphoscope/ATARIST-NOTICE.txt", "share/doc/glyphoscope/copyright"};
    expected.push_back(testsupport::findProgram("gzip") ? "share/man/man1/glyphoscope-cli.1.gz"
                                                    : "share/man/man1/glyphoscope-cli.1");
    if (GLYPHOSCOPE_HAS_WINDOW) {
        for (const char* path : {"bin/glyphoscope", "share/applications/glyphoscope.desktop",
                                 "share/icons/hicolor/scalable/apps/glyphoscope.svg"})
            expected.push_back(path);
        expected.push_back(testsupport::findProgram("gzip") ? "share/man/man1/glyphoscope.1.gz"
                                                        : "share/man/man1/glyphoscope.1");
    }
    for (const std::string& path : expected) EXPECT_TRUE(std::filesystem::is_regular_file(prefix / path)) << path;

    const testsupport::ProcessResult help = testsupport::runProcess((prefix / "bin/glyphoscope-cli").string(), {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, cli::helpText());

    // Both programs answer --version, the window without needing a display.
    std::vector<std::string> programs = {"glyphoscope-cli"};
    if (GLYPHOSCOPE_HAS_WINDOW) programs.push_back("glyphoscope");
    for (const std::string& program : programs) {
        const testsupport::ProcessResult version = testsupport::runProcess((prefix / "bin" / program).string(), {"--version"});
        EXPECT_EQ(version.status, 0) << program;
        EXPECT_EQ(version.out, program + " " + GLYPHOSCOPE_VERSION + "\n");
    }
    if (GLYPHOSCOPE_HAS_WINDOW) {
        const testsupport::ProcessResult windowHelp =
            testsupport::runProcess((prefix / "bin/glyphoscope").string(), {"--help"}, std::filesystem::current_path(),
                                [] { ::unsetenv("DISPLAY"); ::unsetenv("WAYLAND_DISPLAY"); ::unsetenv("QT_QPA_PLATFORM"); });
        EXPECT_EQ(windowHelp.status, 0);
        EXPECT_TRUE(windowHelp.out.starts_with("Usage: glyphoscope [FILE]\n")) << windowHelp.out;
    }
}

// Started without a display, the window says so in one line and exits with 2,
// instead of Qt aborting with advice to reinstall; the plug-ins that need no
// display (the tests' offscreen) still start it.
TEST(Packaging, WindowWithoutDisplaySaysSoUnlessThePlatformNeedsNone) {
    if (!GLYPHOSCOPE_HAS_WINDOW) GTEST_SKIP() << "built without the window";
    const std::string program = std::string(GLYPHOSCOPE_BINARY_DIR) + "/app/glyphoscope";
    const std::string noDisplay =
        "glyphoscope: no display found (neither DISPLAY nor WAYLAND_DISPLAY names one that answers); glyphoscope-cli "
        "works without one\n";
    // An empty runtime folder: no Wayland socket to fall back on.
    const testsupport::TempDir runtime;
    struct Case {
        const char* platformVariable;  // nullptr: unset
        std::vector<std::string> args;
        bool starts;
        const char* display = nullptr;  // DISPLAY; unset when none
    };
    const Case cases[] = {
        {nullptr, {"tos.img"}, false},
        {"xcb", {"tos.img"}, false},
        {"wayland", {}, false},
        {"wayland;xcb", {}, false},
        {"", {}, false},
        {"offscreen", {"-platform", "xcb"}, false},  // the command line wins
        {"offscreen", {}, true},
        {"minimal", {}, true},
        {"xcb", {"-platform", "offscreen"}, true},
        // An X display no server answers for.
        {nullptr, {"tos.img"}, false, ":4711"},
        {"xcb", {}, false, "/nonexistent/socket:0"},
    };
    for (const Case& t : cases) {
        std::string args;
        for (const std::string& arg : t.args) args += " " + arg;
        SCOPED_TRACE(std::string("QT_QPA_PLATFORM=") + (t.platformVariable ? t.platformVariable : "<unset>") + args);
        const testsupport::ProcessResult run = testsupport::runProcess(
            program, t.args, runtime.path(), [&] {
                for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"})
                    ::unsetenv(name);
                if (t.platformVariable) ::setenv("QT_QPA_PLATFORM", t.platformVariable, 1);
                if (t.display) ::setenv("DISPLAY", t.display, 1);
                ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
                // Shown, then gone at once.
                ::setenv("GLYPHOSCOPE_QUIT_WHEN_SHOWN", "1", 1);
            });
        if (t.starts) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err.find("no display"), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.err, noDisplay);
            EXPECT_EQ(run.out, "");
        }
    }
}

}  // namespace
}  // namespace glyph
