// Glyphoscope: finds and shows the system fonts inside Atari TOS files.

#include <xcb/xcb.h>

#include <QApplication>
#include <QTimer>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "app/localfilename.h"
#include "app/mainform.h"

namespace {

constexpr const char* kUsage = "Usage: glyphoscope [FILE]\n";
constexpr const char* kHelp =
    "Usage: glyphoscope [FILE]\n"
    "Shows the system fonts inside an Atari TOS ROM or memory image as a sheet\n"
    "of 256 glyphs that can be stepped byte by byte, zoomed and saved as PNG.\n"
    "With FILE, the window opens showing FILE's 8x8 font.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
    "\n"
    "The keys are explained in glyphoscope(1); glyphoscope-cli does the same\n"
    "work without a window.\n";

// What the command line asks before any window exists: help and version
// need no display. Returns the exit status when the program is done.
std::optional<int> answerWithoutWindow(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kHelp, stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
        if (std::strcmp(argv[i], "-V") == 0 || std::strcmp(argv[i], "--version") == 0) {
            std::printf("glyphoscope %s\n", GLYPHOSCOPE_VERSION);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
    }
    return std::nullopt;
}

// Whether the X server DISPLAY names takes a connection: Qt aborts on one
// that does not, as on none.
bool x11DisplayAnswers() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// Whether a platform plug-in of `platform` ("xcb", "wayland;xcb",
// "offscreen:fontengine=freetype" ...) finds a display: Qt aborts when none
// does. Only xcb and wayland need one; every other plug-in draws somewhere
// of its own.
bool hasDisplayFor(const std::string& platform) {
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    const auto waylandSocket = [] {
        // libwayland falls back on wayland-0 in the runtime folder.
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        struct stat info;
        return runtime && *runtime && ::stat((std::string(runtime) + "/wayland-0").c_str(), &info) == 0 &&
               S_ISSOCK(info.st_mode);
    };
    for (size_t start = 0;;) {
        const size_t end = platform.find(';', start);
        const std::string entry = platform.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string name = entry.substr(0, entry.find(':'));
        if (name == "xcb") {
            if (isSet("DISPLAY") && x11DisplayAnswers()) return true;
        } else if (name.starts_with("wayland")) {
            if (isSet("WAYLAND_DISPLAY") || isSet("WAYLAND_SOCKET") || waylandSocket()) return true;
        } else if (!name.empty()) {
            return true;
        }
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

// The platform Qt will load: -platform on the command line, else
// QT_QPA_PLATFORM, else X11 or Wayland, whichever is there.
std::string platformOf(int argc, char** argv) {
    std::string platform;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) platform = argv[i + 1];
    if (platform.empty())
        if (const char* variable = std::getenv("QT_QPA_PLATFORM")) platform = variable;
    return platform.empty() ? "xcb;wayland" : platform;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::optional<int> done = answerWithoutWindow(argc, argv)) return *done;

    // Without a display Qt would abort, advising to reinstall.
    if (!hasDisplayFor(platformOf(argc, argv))) {
        std::fputs("glyphoscope: no display found (neither DISPLAY nor WAYLAND_DISPLAY names one that answers); "
                   "glyphoscope-cli works without one\n",
                   stderr);
        return 2;
    }

    // Qt takes its own options (-platform, -style ...) out of argv.
    QApplication application(argc, argv);
    std::optional<std::string> file;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && word.size() > 1 && word[0] == '-') {
            std::fprintf(stderr, "glyphoscope: unknown option %s\n%s", word.c_str(), kUsage);
            return 2;
        }
        if (file) {
            std::fprintf(stderr, "glyphoscope: one file at a time\n%s", kUsage);
            return 2;
        }
        file = word;
    }

    glyph::app::TfrmMain frmMain;
    frmMain.show();
    // Shown once the window is up, so that a message box has its owner.
    if (file) QTimer::singleShot(0, &frmMain, [&] { frmMain.showFile(glyph::app::shownFileName(*file)); });
    // For start-up measurements: leave as soon as the shown window is idle.
    if (qEnvironmentVariableIsSet("GLYPHOSCOPE_QUIT_WHEN_SHOWN")) QTimer::singleShot(0, &application, &QApplication::quit);
    return application.exec();
}
