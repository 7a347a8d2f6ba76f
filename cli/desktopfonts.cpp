#include "cli/desktopfonts.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <filesystem>
#include <system_error>

#include "base/printable.h"
#include "io/savesignals.h"

namespace glyph::cli {

namespace {

namespace fs = std::filesystem;

// A folder of our own under the temporary folder, removed with all it holds.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code error;
        std::string pattern = (fs::temp_directory_path(error) / "glyphoscope-fontconfig-XXXXXX").string();
        if (!error && ::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code error;
        if (!path_.empty()) fs::remove_all(path_, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// fontconfig applies its accept and reject rules to the fonts of a folder
// it scans, not to a file added alone; and a scanned folder's cache goes to
// the first cache folder the configuration names. So the font is scanned
// from a folder of our own, through the user's configuration with our
// folder named first for the cache.
bool takenFromAScratchFolder(const std::string& path) {
    ScratchFolder scratch;
    if (scratch.path().empty()) return true;
    std::error_code error;
    const fs::path fonts = scratch.path() / "fonts";
    fs::create_directory(fonts, error);
    if (!error) fs::create_symlink(fs::absolute(path, error), fonts / fs::path(path).filename(), error);
    if (error) return true;

    FcConfig* config = FcConfigCreate();
    if (!config) return true;
    // The configuration file the user's programs read: FONTCONFIG_FILE, or
    // the system's. Asked of our own configuration, so that fontconfig
    // builds no configuration of the process with every font scanned.
    FcChar8* chosen = FcConfigGetFilename(config, nullptr);
    const std::string main = chosen ? reinterpret_cast<const char*>(chosen) : "";
    FcStrFree(chosen);
    const std::string configuration = "<fontconfig><cachedir>" + xmlText(scratch.path().string()) + "</cachedir><include>" +
                                      xmlText(main) + "</include></fontconfig>";
    bool takes = true;
    if (!main.empty() &&
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(configuration.c_str()), FcFalse) &&
        FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(fonts.c_str()))) {
        const FcFontSet* taken = FcConfigGetFonts(config, FcSetApplication);
        takes = taken && taken->nfont > 0;
    }
    FcConfigDestroy(config);
    return takes;
}

}  // namespace

bool fontconfigTakes(const std::string& path) {
    // Only a regular file is scanned: a FIFO put in its place would block.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return true;
    // A signal that would end the program waits the few milliseconds until
    // the scratch folder is gone, so that nothing of this is left anywhere.
    SaveSignalGuard signals;
    signals.holdSignals();
    return takenFromAScratchFolder(path);
}

}  // namespace glyph::cli
