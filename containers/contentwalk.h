#pragma once
// The walk through what a file holds: compressed files are their content
// under their own name, an MSA image is its decoded disk, an archive's
// members and a FAT12 disk's files are named CONTAINER!/PATH, a compressed
// stream starting inside other content CONTENT!@OFFSET (the offset of its
// first byte there, in hexadecimal), at any depth up to a limit. Each piece of content to search is handed on in the order
// a search of one worker would take them: a disk image's own bytes, then
// its files in name order; an archive's members in the archive's order.
//
// Memory: content up to `holdBytes` (known beforehand, or found so by
// reading) is held whole, counted against the budget the caller shares
// between the searches in progress; larger content out of an archive, a
// compressed file or a pipe is searched through a window of `windowBytes`
// (containers/windowsource.h) while the walk waits. Compressed content is
// undone as it streams. The containers held while what they hold is walked
// stay within `chainBytes` together, so that the budget holds them and one
// piece of content. A FAT12 image is read where it lies (a file) or from
// memory; one that cannot be held is searched as plain bytes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "containers/fat12.h"
#include "containers/memorybudget.h"
#include "containers/windowsource.h"
#include "io/bytesource.h"

namespace glyph {

struct WalkLimits {
    // Out of one member of an archive, or one compressed stream: a bomb
    // member is cut here, and the search goes on with the next one.
    int64_t expandBytes = int64_t{2} << 30;
    // Out of all the archives and compressed streams of one file given, at
    // every depth together, as many times expandBytes: what bounds the work
    // on a bomb of many members, flat or nested.
    static constexpr int64_t kStreamsInTotal = 4;
    int64_t totalBytes() const {
        return expandBytes > INT64_MAX / kStreamsInTotal ? INT64_MAX : expandBytes * kStreamsInTotal;
    }
    int depth = 8;                           // containers inside each other
    int64_t holdBytes = int64_t{16} << 20;
    int64_t windowBytes = int64_t{16} << 20;
    // Containers held in memory while what they hold is walked (an archive
    // in an archive, a disk image's decoded disk), together; an archive past
    // it is opened as it streams, a disk image searched as plain bytes.
    int64_t chainBytes = int64_t{16} << 20;
};

struct WalkItem {
    std::string name;  // "games.zip!/disk1.msa!/FONTS/SYS16.FNT"
    std::shared_ptr<const ByteSource> source;
    bool inContainer = false;  // its name comes from an archive or a disk image
    // Of a disk image's own bytes: those its files hold. A font wholly in
    // one of them is the file's.
    std::vector<ImageExtent> claimed;
    // Set when the source is a window on a stream: it lives only while the
    // item is handed on, and tells where a stream of unknown length ended.
    const WindowSource* window = nullptr;
    int depth = 0;  // the containers and streams it is inside
};

class WalkVisitor {
public:
    virtual ~WalkVisitor() = default;
    // Content to search. A windowed item must be done with when this returns;
    // any other's source lives as long as someone holds it.
    virtual void item(WalkItem item) = 0;
    // A failure (the run's status becomes 1) or a note, about `name`.
    virtual void message(const std::string& name, const std::string& text, bool failure) = 0;
    // How far apart the reads of a windowed item's search may be
    // (containers/windowsource.h).
    virtual int64_t windowSpread() const = 0;
    // True once the walk may stop: what was looked for is found.
    virtual bool finished() const { return false; }
};

struct WalkOptions {
    WalkLimits limits;
    // Only this name: the containers on the way to it are opened, and it is
    // handed on as its bytes even when it is an archive or a disk image
    // (compressed and MSA files still as their content).
    std::optional<std::string> target;
    // Content too large to hold is decoded ahead of its reader on a thread
    // of its own (a few MiB): for a search of all of it, not for a command
    // that reads one place.
    bool readAhead = false;
    // Whether nothing to read is a failure: "Range check error" for an empty
    // file, and for the target when it is empty content (the rule of scan,
    // sheet and the window). A search for every font finds none there.
    bool emptyFails = true;
};

// Walks the file `path` ("-": standard input) as named. Throws GlyphError
// when the file itself cannot be opened ("File not found", "Cannot open
// file ...", "Range check error" for an empty file when empty fails); what
// fails inside it is a message, and the walk goes on with the rest.
void walkFile(const std::string& path, const WalkOptions& options, MemoryBudget& budget, WalkVisitor& visitor);

// Walks content already open, named `name`, as the content of a file.
void walkContent(const std::string& name, std::shared_ptr<const ByteSource> content, const WalkOptions& options,
                 MemoryBudget& budget, WalkVisitor& visitor);

// Walks the compressed stream that starts `offset` bytes into `content`
// (named `name`, `depth` containers deep), when one does
// (containers/streams/streamformat.h), as content named NAME!@OFFSET: the
// fonts of what decodes cleanly, and a note when the stream is cut short or
// damaged. `expandLeft` is what the streams of the file may still expand
// to (WalkLimits::totalBytes() for a file's first). Whether a stream
// starts there.
bool walkStreamIn(const std::string& name, const ByteSource& content, int64_t offset, int depth, const WalkOptions& options,
                  MemoryBudget& budget, WalkVisitor& visitor, int64_t& expandLeft);

// The file a name of the walk starts from: the name itself when it is a
// file (or "-"), else its longest part before a "!/" or "!@" that is.
std::string walkRootOf(const std::string& name);

}  // namespace glyph
