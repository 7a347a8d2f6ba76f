#include "cli/findcommand.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <new>
#include <ostream>
#include <semaphore>
#include <set>
#include <thread>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "base/errors.h"
#include "base/hextext.h"
#include "base/orderedwork.h"
#include "cli/commands.h"
#include "cli/findoutput.h"
#include "cli/namedcontent.h"
#include "cli/outputwatch.h"
#include "containers/contentwalk.h"
#include "containers/streams/streamcopy.h"
#include "containers/streams/streamformat.h"
#include "finder/findline.h"
#include "finder/fontblock.h"
#include "finder/fontfinder.h"
#include "formats/fontnames.h"
#include "io/atomicfile.h"

namespace glyph::cli {

namespace {

// The bytes of members and decompressed files held in memory at once.
constexpr int64_t kHeldBytes = int64_t{32} << 20;
// Pieces of work the walk may be ahead of the searches.
constexpr size_t kWalkAhead = 64;
// Searches that open compressed streams at once.
constexpr std::ptrdiff_t kStreamsAtOnce = 2;
// The bytes of the streams in one piece of content read through a window
// copied while it has them, an eighth of it at most for one stream.
constexpr int64_t kStreamCopyBytes = int64_t{8} << 20;

// The bytes a line stands for.
int64_t lineBytes(const FoundFont& found) {
    switch (found.what) {
        case FoundWhat::Font: return found.layout.byteLength();
        case FoundWhat::GemHeader: return int64_t(kGemHeaderBytes);
        case FoundWhat::PsfHeader: return found.psf->version == 1 ? int64_t(kPsf1HeaderBytes) : int64_t(kPsf2HeaderBytes);
    }
    return 1;
}

struct Stopped {};

// What the walk hands on, numbered in the order of the output.
struct Event {
    enum Kind { Item, Message, End } kind = End;
    WalkItem item;
    std::string name, text;
    bool failure = false;
};

// The walk's events, made on the walk's thread and taken by number.
class EventQueue {
public:
    explicit EventQueue(MemoryBudget& budget) : budget_(budget) {}

    size_t push(Event event) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || events_.size() < kWalkAhead; });
        if (stopped_) throw Stopped{};
        if (event.kind == Event::Item) budget_.addOutsideHolder();
        events_.emplace(count_, std::move(event));
        changed_.notify_all();
        return count_++;
    }

    Event take(size_t i) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || events_.count(i) || (ended_ && i >= count_); });
        auto found = events_.find(i);
        if (found == events_.end()) return {};
        Event event = std::move(found->second);
        events_.erase(found);
        if (event.kind == Event::Item && event.item.window) inSearch_.insert(i);
        changed_.notify_all();
        return event;
    }

    // The walk waits until item `i` is searched: its source is a window on
    // the walk's stream, which must live while anyone reads it.
    void awaitSearched(size_t i) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return searched_.count(i) || (stopped_ && !inSearch_.count(i) && !events_.count(i)); });
        searched_.erase(i);
        if (stopped_) throw Stopped{};
    }

    // Item `i` is searched, or failed: its source is no longer read.
    void searched(size_t i, bool windowed) {
        budget_.removeOutsideHolder();
        if (!windowed) return;
        std::lock_guard lock(mutex_);
        inSearch_.erase(i);
        searched_.insert(i);
        changed_.notify_all();
    }

    void end() {
        std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }

    void stop() {
        std::map<size_t, Event> dropped;
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
            dropped.swap(events_);
            changed_.notify_all();
        }
        for (auto& [i, event] : dropped)
            if (event.kind == Event::Item) budget_.removeOutsideHolder();
    }

private:
    MemoryBudget& budget_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<size_t, Event> events_;
    std::set<size_t> searched_, inSearch_;
    size_t count_ = 0;
    bool ended_ = false, stopped_ = false;
};

class WalkToQueue : public WalkVisitor {
public:
    explicit WalkToQueue(EventQueue& queue) : queue_(queue) {}
    void item(WalkItem item) override {
        const bool windowed = item.window != nullptr;
        const size_t i = queue_.push({Event::Item, std::move(item), {}, {}, false});
        if (windowed) queue_.awaitSearched(i);
    }
    void message(const std::string& name, const std::string& text, bool failure) override {
        queue_.push({Event::Message, {}, name, text, failure});
    }
    int64_t windowSpread() const override { return findReadSpread(kWindowWorkers); }

private:
    EventQueue& queue_;
};

// A font written by --extract: made where it was found, saved in order.
struct ExtractedFont {
    std::string name;
    std::vector<uint8_t> bytes;
};

struct Searched {
    bool end = false;
    bool failed = false;
    std::vector<ExtractedFont> fonts;
};

class FindRun {
public:
    FindRun(const Arguments& arguments, std::ostream& out, std::ostream& err)
        : arguments_(arguments), lines_(out, err), budget_(kHeldBytes), queue_(budget_),
          workers_(arguments.workers.value_or(processorCount())) {
        if (arguments.limit) options_.limits.expandBytes = *arguments.limit;
        if (arguments.depth) options_.limits.depth = *arguments.depth;
        options_.emptyFails = false;  // an empty file holds no font
        options_.readAhead = true;
    }

    int run() {
        if (arguments_.extractTo) ::mkdir(arguments_.extractTo->c_str(), 0777);
        std::thread walk([this] { walkAll(); });
        bool outputFailed = false;
        {
            ProgressLine progress(counts_, lines_);
            try {
                // A failure stops the walk first: workers waiting for its
                // next piece, and the walk waiting for memory, then end.
                makeInOrder<Searched>(
                    SIZE_MAX, workers_, [this](unsigned, size_t i) { return stoppingOnFailure([&] { return make(i); }); },
                    [this](size_t i, Searched searched) {
                        return stoppingOnFailure([&] { return take(i, std::move(searched)); });
                    });
            } catch (const OutputFailed&) {
                outputFailed = true;
            } catch (...) {
                queue_.stop();
                walk.join();
                throw;
            }
        }
        queue_.stop();
        walk.join();
        return outputFailed || failed_ ? kExitFailed : kExitDone;
    }

private:
    // The walk's thread: every FILE, folders in name order with -r.
    void walkAll() {
        try {
            WalkToQueue visitor(queue_);
            for (const std::string& path : arguments_.files) {
                struct stat info;
                if (arguments_.recursive && path != "-" && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                    walkFolder(path, visitor);
                else
                    walkOne(path, visitor);
            }
        } catch (const Stopped&) {
        }
        queue_.end();
    }

    void walkOne(const std::string& path, WalkToQueue& visitor) {
        try {
            walkFile(path, options_, budget_, visitor);
        } catch (const GlyphError& error) {
            visitor.message(path, error.what(), true);
        } catch (const std::bad_alloc&) {
            visitor.message(path, kOutOfMemory, true);
        }
    }

    void walkFolder(const std::string& folder, WalkToQueue& visitor) {
        struct stat self;
        if (::stat(folder.c_str(), &self) != 0 || !folders_.insert({self.st_dev, self.st_ino}).second) return;
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir))
                if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
                    names.emplace_back(entry->d_name);
            ::closedir(dir);
        } else {
            visitor.message(folder, cannotOpenFileText(folder, errno), true);
            return;
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string path = folder.ends_with('/') ? folder + name : folder + "/" + name;
            struct stat info;
            if (::lstat(path.c_str(), &info) != 0) {
                visitor.message(path, cannotOpenFileText(path, errno), true);
            } else if (S_ISDIR(info.st_mode)) {
                walkFolder(path, visitor);
            } else if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
                visitor.message(path, kLinkToFolderNotFollowed, false);
            } else if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) {
                walkOne(path, visitor);
            } else {
                visitor.message(path, kSkippedNotRegular, false);
            }
        }
    }

    // Whether lines carry the name they come from.
    bool named(const std::string& name, bool inContainer) const {
        return arguments_.files.size() > 1 || arguments_.recursive || inContainer ||
               std::find(arguments_.files.begin(), arguments_.files.end(), name) == arguments_.files.end();
    }

    template <typename Work>
    std::invoke_result_t<Work> stoppingOnFailure(Work work) {
        try {
            return work();
        } catch (...) {
            queue_.stop();
            throw;
        }
    }

    Searched make(size_t i) {
        Event event = queue_.take(i);
        Searched searched;
        if (event.kind == Event::End) {
            searched.end = true;
        } else if (event.kind == Event::Message) {
            // A note always says where: a member's name, or the container's.
            lines_.write(i, true, (named(event.name, !event.failure) ? event.name + ": " : "") + event.text);
            searched.failed = event.failure;
        } else {
            // Whatever happens in the search, its source is let go: its bytes
            // go back to the budget first, then the walk may go on.
            struct LetGo {
                EventQueue& queue;
                WalkItem& item;
                size_t i;
                bool windowed;
                ~LetGo() {
                    item = {};
                    queue.searched(i, windowed);
                }
            } letGo{queue_, event.item, i, event.item.window != nullptr};
            StreamsOpened streams{options_.limits.totalBytes(), {}};
            search(i, event.item, searched, streams, false);
        }
        return searched;
    }

    // What the streams opened inside one piece of content the walk hands on
    // share: the bytes they may still expand to, and the streams opened, by
    // their first bytes. A stream is opened once: a copy of it kept as it is
    // inside another stream (a stored block, a raw chunk) is the same
    // stream, and opening each copy again would multiply the work at every
    // level of a stream holding such copies.
    struct StreamsOpened {
        int64_t expandLeft;
        std::unordered_set<size_t> firstBytes;
    };

    // Searches `item` for the output's piece `i`: its own bytes, then the
    // compressed streams that start in them; `inStream` when the item is
    // itself in one.
    void search(size_t i, const WalkItem& item, Searched& searched, StreamsOpened& opened, bool inStream) {
        const std::string prefix = named(item.name, item.inContainer) ? item.name + ": " : "";
        const int64_t size = item.source->size();
        // The workers no other search has: all of them for one file alone,
        // one each for many files searched at once. A file judges one piece
        // in a row per worker, so a file of a MiB or less takes one anyway.
        const unsigned busy = ++busy_;
        FindScope scope;
        scope.workers = std::max(1u, workers_ - std::min(workers_, busy - 1));
        if (item.window) scope.workers = std::min(scope.workers, kWindowWorkers);
        // Bytes count as the search reaches them; bytes in memory are not read.
        const OutputWatchedSource watched(*item.source, &counts_.bytes);
        // A window lets a stream's bytes go as the search goes on: they are
        // copied while it has them.
        std::vector<StreamCopy> streams;
        int64_t copied = 0;
        scope.streams = [&](int64_t offset) {
            const int64_t most = item.window && copied < kStreamCopyBytes ? kStreamCopyBytes / 8 : int64_t(kStreamTrialBytes);
            streams.push_back(copyStreamAt(*item.source, offset, most));
            copied += int64_t(streams.back().bytes().size());
        };
        try {
            findFonts(
                watched,
                [&](const FoundFont& found) {
                    if (!kept(item, found)) return;
                    ++counts_.fonts;
                    if (arguments_.json) lines_.writePrintable(i, jsonLine(item.name, found));
                    else lines_.write(i, false, prefix + findLineText(found));
                    if (arguments_.extractTo && found.what == FoundWhat::Font) extract(*item.source, item.name, found, i, searched);
                },
                scope);
        } catch (const GlyphError& error) {
            // A stream that failed under a window: the walk says why.
            if (!(item.window && item.window->failure())) lines_.write(i, true, prefix + error.what());
            searched.failed = true;
        } catch (const std::bad_alloc&) {
            lines_.write(i, true, prefix + kOutOfMemory);
            searched.failed = true;
        }
        --busy_;
        counts_.bytes += size - std::min(size, watched.reached());
        ++counts_.files;
        if (!streams.empty()) searchStreams(i, item, streams, searched, opened, inStream);
    }

    // The content of each compressed stream in `item`, searched here, its
    // lines after the item's own. A stream in content read through a
    // window is opened from its copy when that holds it, else read again
    // from the file: the window has let its bytes go.
    void searchStreams(size_t i, const WalkItem& item, const std::vector<StreamCopy>& streams, Searched& searched,
                       StreamsOpened& opened, bool inStream) {
        // The streams of this content are claimed before any is opened, so
        // that a copy inside one of them is not opened first under a longer name.
        std::vector<const StreamCopy*> fresh;
        for (const StreamCopy& copy : streams) {
            const std::span<const uint8_t> first = copy.bytes().first(std::min(copy.bytes().size(), kStreamTrialBytes));
            const std::string_view key(reinterpret_cast<const char*>(first.data()), first.size());
            if (opened.firstBytes.insert(std::hash<std::string_view>{}(key)).second) fresh.push_back(&copy);
        }
        int64_t& expandLeft = opened.expandLeft;
        StreamVisitor visitor(*this, i, searched, opened);
        // A few searches open streams at once, each holding what it decodes;
        // the streams inside those are opened by the same search.
        struct Slot {
            std::counting_semaphore<>* taken;
            ~Slot() {
                if (taken) taken->release();
            }
        } slot{inStream ? nullptr : &streamSlots_};
        if (slot.taken) slot.taken->acquire();
        for (const StreamCopy* fresher : fresh) {
            const StreamCopy& copy = *fresher;
            const int64_t offset = copy.offset();
            try {
                if (!item.window) {
                    walkStreamIn(item.name, *item.source, offset, item.depth, options_, streamBudget_, visitor, expandLeft);
                    continue;
                }
                if (streamEndsWithin(copy.bytes(), options_.limits.expandBytes)) {
                    walkStreamIn(item.name, copy, offset, item.depth, options_, streamBudget_, visitor, expandLeft);
                    continue;
                }
                const std::string root = walkRootOf(item.name);
                if (root == "-") {
                    visitor.message(item.name + "!@" + longOffsetHex(offset), kStreamInPipeNotOpened, false);
                    continue;
                }
                WalkOptions again = options_;
                again.target = item.name + "!@" + longOffsetHex(offset);
                walkFile(root, again, streamBudget_, visitor);
            } catch (const GlyphError& error) {
                visitor.message(item.name, error.what(), true);
            } catch (const std::bad_alloc&) {
                visitor.message(item.name, kOutOfMemory, true);
            }
        }
    }

    // What a stream's walk hands on, searched at once for the same piece of output.
    class StreamVisitor : public WalkVisitor {
    public:
        StreamVisitor(FindRun& run, size_t i, Searched& searched, StreamsOpened& opened)
            : run_(run), i_(i), searched_(searched), opened_(opened) {}
        void item(WalkItem item) override { run_.search(i_, item, searched_, opened_, true); }
        void message(const std::string& name, const std::string& text, bool failure) override {
            run_.lines_.write(i_, true, name + ": " + text);
            searched_.failed |= failure;
        }
        int64_t windowSpread() const override { return findReadSpread(kWindowWorkers); }

    private:
        FindRun& run_;
        size_t i_;
        Searched& searched_;
        StreamsOpened& opened_;
    };

    // Lines of a disk image's own bytes that lie in one of its files are the
    // file's; lines past the end of a stream whose length was not known are
    // none.
    static bool kept(const WalkItem& item, const FoundFont& found) {
        const int64_t from = found.offset, to = found.offset + lineBytes(found);
        if (item.window)
            if (const std::optional<int64_t> end = item.window->end(); end && to > *end) return false;
        return std::none_of(item.claimed.begin(), item.claimed.end(),
                            [&](const ImageExtent& e) { return e.at <= from && to <= e.at + e.length; });
    }

    void extract(const ByteSource& source, const std::string& name, const FoundFont& found, size_t i, Searched& searched) {
        try {
            const FontBlock block = readFontBlock(source, found.layout, found.offset);
            BitmapFont font = bitmapFontOf(found.layout, decodeGlyphs(found.layout, block.bytes));
            nameFontFromFile(font, name, found.offset, std::nullopt);
            ExtractedFont extracted{extractedFontName(name, found), {}};
            arguments_.format->write(font, [&](const uint8_t* data, size_t size) {
                extracted.bytes.insert(extracted.bytes.end(), data, data + size);
            });
            searched.fonts.push_back(std::move(extracted));
        } catch (const GlyphError& error) {
            lines_.write(i, true, name + ": " + error.what());
            searched.failed = true;
        }
    }

    bool take(size_t i, Searched searched) {
        if (searched.end) return false;
        for (const ExtractedFont& font : searched.fonts) save(i, font, searched);
        lines_.finish(i);
        failed_ |= searched.failed;
        return true;
    }

    // Saves under the font's name, or the first of NAME-2, NAME-3 ... that is free.
    void save(size_t i, const ExtractedFont& font, Searched& searched) {
        const std::string base = *arguments_.extractTo + "/" + font.name, extension(arguments_.format->extension);
        try {
            for (int n = 1;; ++n) {
                const std::string path = base + (n > 1 ? "-" + std::to_string(n) : "") + extension;
                std::error_code error;
                if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) continue;
                if (saveNewFileAtomically(path, [&](const ByteSink& sink) { sink(font.bytes.data(), font.bytes.size()); }))
                    return;
            }
        } catch (const GlyphError& error) {
            lines_.write(i, true, error.what());
            searched.failed = true;
        }
    }

    const Arguments& arguments_;
    OrderedLines lines_;
    MemoryBudget budget_;
    EventQueue queue_;
    WalkOptions options_;
    const unsigned workers_;
    std::atomic<unsigned> busy_{0};
    FindCounts counts_;
    // What the streams being searched hold, apart from the walk's budget,
    // which searches in progress hold too: a search never waits for itself.
    MemoryBudget streamBudget_{kHeldBytes};
    std::counting_semaphore<> streamSlots_{kStreamsAtOnce};
    std::set<std::pair<dev_t, ino_t>> folders_;
    bool failed_ = false;
};

}  // namespace

int runFind(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    return FindRun(arguments, out, err).run();
}

void printOffsetHint(const ByteSource& source, const Layout& layout, std::ostream& err) {
    const FontKind* kind = tosKindOf(layout);
    std::vector<int64_t> offsets;
    try {
        // The kind's lines are its shapes and the data of headers: its
        // signature is not there, and other kinds' lines would only be dropped.
        FindScope scope;
        scope.shapeKinds = kind ? 1u << fontKindIndex(*kind) : 0;
        scope.glyphAfterGlyph = !kind;
        scope.signatures = false;
        scope.workers = std::min(processorCount(), kWindowWorkers);
        findFonts(
            source,
            [&](const FoundFont& found) {
                if (found.what == FoundWhat::Font && found.layout == layout) offsets.push_back(found.offset);
            },
            scope);
    } catch (const std::bad_alloc&) {
        return;  // the command has said what went wrong; a hint is no must
    } catch (const GlyphError&) {
        return;
    }
    if (offsets.empty()) return;
    std::string hint = "try";
    for (size_t i = 0; i < offsets.size(); ++i) hint += (i ? " or" : "") + std::string(" --offset ") + longOffsetHex(offsets[i]);
    printLine(err, hint);
}

}  // namespace glyph::cli
