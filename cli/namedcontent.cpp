#include "cli/namedcontent.h"

#include <sys/stat.h>

#include <exception>
#include <vector>

#include "base/errors.h"
#include "base/printable.h"
#include "containers/contentwalk.h"
#include "finder/fontfinder.h"
#include "io/readopen.h"

namespace glyph::cli {

namespace {

// Content read through a window (containers/windowsource.h) by one command
// at the places it names: a read the window refuses, as lying too far
// ahead of what it holds, moves the window there first, as a read of a
// search's piece does. (The window refuses such reads to keep what the
// pieces of a search still to be read need; a command reads one place.)
class MovedWindow : public ByteSource {
public:
    explicit MovedWindow(const ByteSource& window) : window_(window) {}
    int64_t size() const override { return window_.size(); }
    bool readAt(int64_t offset, std::span<uint8_t> out) const override {
        if (window_.readAt(offset, out)) return true;
        if (offset < 0 || offset >= size()) return false;
        std::vector<uint8_t> piece(size_t(std::min<int64_t>(size() - offset, kWindowPieceRead)));
        return window_.readAt(offset, piece) && window_.readAt(offset, out);
    }
    int64_t dataFrom(int64_t offset) const override { return window_.dataFrom(offset); }

private:
    const ByteSource& window_;
};

class ContentVisitor : public WalkVisitor {
public:
    ContentVisitor(const std::function<void(const ByteSource&, std::optional<FileIdentity>)>& use,
                   std::optional<FileIdentity> file)
        : use_(use), file_(file) {}
    void item(WalkItem item) override {
        found_ = true;
        // What the command throws is its own failure, not the walk's.
        try {
            if (item.window) use_(MovedWindow(*item.source), file_);
            else use_(*item.source, file_);
        } catch (...) {
            failure_ = std::current_exception();
        }
    }
    void message(const std::string& name, const std::string& text, bool failure) override {
        if (failure && !problem_) problem_ = name + ": " + text;
    }
    int64_t windowSpread() const override { return findReadSpread(kWindowWorkers); }
    bool finished() const override { return found_; }
    bool found() const { return found_; }
    const std::optional<std::string>& problem() const { return problem_; }
    std::exception_ptr failure() const { return failure_; }

private:
    const std::function<void(const ByteSource&, std::optional<FileIdentity>)>& use_;
    std::optional<FileIdentity> file_;
    bool found_ = false;
    std::optional<std::string> problem_;
    std::exception_ptr failure_;
};

// Whether `name` names content, given to `use` when it does. Throws what
// opening it failed with.
bool openNamed(const std::string& name,
               const std::function<void(const ByteSource& content, std::optional<FileIdentity> file)>& use) {
    const std::string root = walkRootOf(name);
    if (root != "-" && !fileExists(root)) return false;
    std::optional<FileIdentity> file;
    struct stat info;
    if (root != "-" && ::stat(root.c_str(), &info) == 0) file = FileIdentity::of(info);
    ContentVisitor visitor(use, file);
    WalkOptions options;
    options.target = name;
    MemoryBudget budget(options.limits.holdBytes * 2);
    walkFile(root, options, budget, visitor);
    if (visitor.failure()) std::rethrow_exception(visitor.failure());
    if (visitor.found()) return true;
    if (visitor.problem()) throw GlyphError(*visitor.problem());
    return false;
}

}  // namespace

void withNamedContent(const std::string& name,
                      const std::function<void(const ByteSource& content, std::optional<FileIdentity> file)>& use) {
    if (openNamed(name, use)) return;
    // A name as find printed it, its controls and stray bytes escaped,
    // names the same content as the name itself.
    const std::optional<std::string> unescaped = unescapeControls(name);
    if (unescaped && *unescaped != name && openNamed(*unescaped, use)) return;
    throw GlyphError(kFileNotFound);
}

}  // namespace glyph::cli
