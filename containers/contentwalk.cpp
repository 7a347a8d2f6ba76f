#include "containers/contentwalk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "base/errors.h"
#include "base/hextext.h"
#include "containers/archivereader.h"
#include "containers/contentkind.h"
#include "containers/extentsource.h"
#include "containers/msa.h"
#include "containers/readahead.h"
#include "containers/streams/cleanstream.h"
#include "containers/streams/streamformat.h"
#include "io/filesource.h"
#include "io/readopen.h"

namespace glyph {

namespace {

// Chunks of content too large to hold decoded ahead of its search.
constexpr size_t kReadAheadChunks = 4;
constexpr int64_t kLargestMsa = 2 * 256 * (2 + 64 * kMsaSectorBytes) + kMsaHeaderBytes;

class Walker {
public:
    // `expandLeft`, when given, is what the streams walked may still expand
    // to, shared with other walks of the same file's content.
    Walker(const WalkOptions& options, MemoryBudget& budget, WalkVisitor& visitor, int64_t* expandLeft = nullptr)
        : options_(options), limits_(options.limits), budget_(budget), visitor_(visitor),
          totalLeft_(expandLeft ? *expandLeft : ownTotal_) {}

    void walkFile(const std::string& path) {
        totalLeft_ = limits_.totalBytes();
        struct stat info;
        const bool regular = (path == "-" ? ::fstat(STDIN_FILENO, &info) : ::stat(path.c_str(), &info)) == 0 &&
                             S_ISREG(info.st_mode);
        if (regular && info.st_size == 0 && !options_.emptyFails) return;
        if (path == "-") {
            if (regular) {
                walkSource(path, std::make_shared<FileSource>("/dev/stdin"), 0, false);
            } else {
                FdStream pipe(STDIN_FILENO);
                LimitedStream input(pipe, limits_.expandBytes, totalLeft_);
                walkStream(path, input, 0, false);
                noteCut(path, input);
            }
            return;
        }
        if (!fileExists(path)) throw GlyphError(kFileNotFound);
        walkContent(path, std::make_shared<FileSource>(path));
    }

    void walkContent(const std::string& name, std::shared_ptr<const ByteSource> content) {
        totalLeft_ = limits_.totalBytes();
        walkSource(name, std::move(content), 0, false);
    }

    // The stream that starts `offset` bytes into `content`, content named
    // `name` at `depth`, walked as NAME!@OFFSET when one starts there.
    bool walkStreamIn(const std::string& name, const ByteSource& content, int64_t offset, int depth) {
        if (offset < 0 || offset >= content.size()) return false;
        // One read as long as a search's piece, so that a window on a stream lets it go this far.
        std::vector<uint8_t> start(size_t(std::min<int64_t>(content.size() - offset, kWindowPieceRead)));
        if (!content.readAt(offset, start)) return false;
        const StreamFormat* format = streamHeldAt(std::span(start).first(std::min(start.size(), kStreamTrialBytes)));
        if (!format) return false;
        // Content that is a compressed file as a whole reaches a search only
        // when the walk did not open it, and said why.
        if (offset == 0 && contentKindOf(std::span(start).first(std::min(start.size(), kContentKindBytes)), content.size()) ==
                               ContentKind::Compressed)
            return true;
        const std::string streamName = name + "!@" + longOffsetHex(offset);
        if (!onTheWay(streamName) || tooDeep(streamName, depth)) return true;
        if (totalLeft_ <= 0) {
            noteTotalSpent(streamName);
            return true;
        }
        SourceStream compressed(content, offset);
        const std::unique_ptr<InputStream> decoder = format->decoder(compressed);
        CleanStream clean(*decoder);
        LimitedStream limited(clean, limits_.expandBytes, totalLeft_);
        if (!guarded(streamName, [&] { walkStream(streamName, limited, depth + 1, true); })) return true;
        if (clean.failure()) visitor_.message(streamName, streamFailedText(format->name, clean.failure()->cutShort ? std::string() : clean.failure()->reason, clean.delivered()), false);
        else noteCut(streamName, limited);
        return true;
    }

private:
    // Whether the target is `name` or lies inside it: NAME!/MEMBER or NAME!@OFFSET.
    bool onTheWay(const std::string& name) const {
        const std::optional<std::string>& target = options_.target;
        return !target || *target == name ||
               (target->starts_with(name) && (target->compare(name.size(), 2, "!/") == 0 || target->compare(name.size(), 2, "!@") == 0));
    }
    bool isTarget(const std::string& name) const { return options_.target && *options_.target == name; }

    // The offset of the stream inside `name` the target names next, if it does.
    std::optional<int64_t> targetStreamIn(const std::string& name) const {
        const std::optional<std::string>& target = options_.target;
        if (!target || !target->starts_with(name) || target->compare(name.size(), 2, "!@") != 0) return std::nullopt;
        const size_t from = name.size() + 2, to = target->find('!', from);
        return parseFilePosition(std::string_view(*target).substr(from, to == std::string::npos ? std::string::npos : to - from));
    }

    void emit(WalkItem item) {
        if (const std::optional<int64_t> offset = targetStreamIn(item.name)) {
            walkStreamIn(item.name, *item.source, *offset, item.depth);
            return;
        }
        if (!options_.target || isTarget(item.name)) visitor_.item(std::move(item));
    }

    // Content that can be read at any place.
    void walkSource(const std::string& name, std::shared_ptr<const ByteSource> source, int depth, bool inContainer) {
        if (!onTheWay(name)) return;
        std::vector<uint8_t> first(size_t(std::min<int64_t>(source->size(), kContentKindBytes)));
        if (!source->readAt(0, first)) throw GlyphError(kStreamReadError);
        const ContentKind kind = contentKindOf(first, source->size());
        const bool asBytes = kind == ContentKind::Plain ||
                             (isTarget(name) && (kind == ContentKind::Archive || kind == ContentKind::Fat12));
        if (asBytes || tooDeep(name, depth)) {
            emit({name, std::move(source), inContainer, {}, nullptr, depth});
            return;
        }
        // Containers in memory stay there while what they hold is walked.
        const int64_t held = source->inMemory() && kind != ContentKind::Msa ? source->size() : 0;
        if (held > 0 && !canHold(name, held)) {
            emit({name, std::move(source), inContainer, {}, nullptr, depth});
            return;
        }
        const ChainHold hold(chainHeld_, held);
        switch (kind) {
            case ContentKind::Compressed: {
                ArchiveReader reader(*source, ArchiveUse::content(*compressionOf(first)));
                walkCompressed(name, reader, depth, inContainer);
                return;
            }
            case ContentKind::Msa: walkMsa(name, std::move(source), depth, inContainer); return;
            case ContentKind::Fat12: walkDisk(name, std::move(source), depth); return;
            case ContentKind::Archive: {
                ArchiveReader reader(*source, ArchiveUse::members());
                walkArchive(name, reader, depth);
                return;
            }
            case ContentKind::Plain: return;
        }
    }

    // Whether `bytes` more may stay in memory while what they hold is
    // walked; a note when not.
    bool canHold(const std::string& name, int64_t bytes) {
        if (chainHeld_ + bytes <= limits_.chainBytes) return true;
        visitor_.message(name, kTooDeepInMemory, false);
        return false;
    }

    // Counts bytes held by the containers being walked, while it lives.
    struct ChainHold {
        ChainHold(int64_t& chain, int64_t bytes) : chain_(chain), bytes_(bytes) { chain_ += bytes; }
        ~ChainHold() { chain_ -= bytes_; }
        ChainHold(const ChainHold&) = delete;
        ChainHold& operator=(const ChainHold&) = delete;
        int64_t& chain_;
        int64_t bytes_;
    };

    bool tooDeep(const std::string& name, int depth) {
        if (depth < limits_.depth) return false;
        // Said once, though asked again when the content is held after all.
        if (name != deepNoted_) visitor_.message(name, nestedTooDeepText(limits_.depth), false);
        deepNoted_ = name;
        return true;
    }

    // Content of no bytes: nothing to search, or, named, an empty file's failure.
    void noContent(const std::string& name) const {
        if (options_.emptyFails && isTarget(name)) throw GlyphError(kRangeCheckError);
    }

    void walkCompressed(const std::string& name, ArchiveReader& reader, int depth, bool inContainer) {
        if (!reader.next()) return noContent(name);
        LimitedStream content(reader.data(), limits_.expandBytes, totalLeft_);
        walkStream(name, content, depth + 1, inContainer);
        noteCut(name, content);
    }

    void noteTotalSpent(const std::string& name) {
        visitor_.message(name, totalLimitText(limits_.totalBytes(), WalkLimits::kStreamsInTotal), false);
    }

    // A note for a stream cut short by a limit.
    void noteCut(const std::string& name, const LimitedStream& stream) {
        if (stream.cutByTotal()) noteTotalSpent(name);
        else if (stream.cut()) visitor_.message(name, expansionLimitText(limits_.expandBytes), false);
    }

    void walkMsa(const std::string& name, std::shared_ptr<const ByteSource> source, int depth, bool inContainer) {
        if (source->size() > kLargestMsa) throw GlyphError(kMsaTooLarge);
        std::vector<uint8_t> copy;
        std::span<const uint8_t> msa(source->inMemory(), size_t(source->size()));
        if (!source->inMemory()) {
            copy.resize(size_t(source->size()));
            if (!source->readAt(0, copy)) throw GlyphError(kStreamReadError);
            msa = copy;
        }
        const std::optional<MsaGeometry> geometry = msaGeometryOf(msa);
        if (!canHold(name, geometry->diskBytes())) {
            emit({name, std::move(source), inContainer, {}, nullptr, depth});
            return;
        }
        MemoryBudget::Reservation reservation = budget_.reserve(geometry->diskBytes());
        ByteBuffer disk;
        try {
            disk = decodeMsa(msa);
        } catch (const GlyphError& error) {
            visitor_.message(name, error.what(), true);
            return;
        }
        // The image's own bytes are done with.
        std::vector<uint8_t>().swap(copy);
        source.reset();
        totalLeft_ -= int64_t(disk.size());
        const size_t length = disk.size();
        const ChainHold hold(chainHeld_, int64_t(length));
        walkDisk(name, std::make_shared<HeldSource>(std::move(disk), length, std::move(reservation)), depth + 1, inContainer);
    }

    // A disk: its FAT12 files, and its own bytes but for what they hold; or
    // plain bytes when it has no FAT12 file system.
    void walkDisk(const std::string& name, std::shared_ptr<const ByteSource> disk, int depth, bool inContainer = false) {
        std::vector<uint8_t> boot(size_t(std::min<int64_t>(disk->size(), 512)));
        if (!disk->readAt(0, boot)) throw GlyphError(kStreamReadError);
        const std::optional<FatLayout> layout = fatLayoutOf(boot, disk->size());
        if (!layout || isTarget(name) || tooDeep(name, depth)) {
            emit({name, std::move(disk), inContainer || layout, {}, nullptr, depth});
            return;
        }
        const FatListing listing = listFat12(*disk, *layout);
        WalkItem own{name, disk, true, {}, nullptr, depth};
        for (const FatFile& file : listing.files) own.claimed.insert(own.claimed.end(), file.extents.begin(), file.extents.end());
        std::sort(own.claimed.begin(), own.claimed.end(), [](const ImageExtent& a, const ImageExtent& b) { return a.at < b.at; });
        emit(std::move(own));
        for (const FatProblem& problem : listing.problems)
            if (onTheWay(name + "!/" + problem.path)) visitor_.message(name + "!/" + problem.path, problem.text, true);
        for (const FatFile& file : listing.files) {
            if (visitor_.finished()) return;
            const std::string fileName = name + "!/" + file.path;
            if (file.size == 0 || !onTheWay(fileName)) continue;
            guarded(fileName, [&] { walkSource(fileName, std::make_shared<ExtentSource>(disk, file.extents), depth + 1, true); });
        }
    }

    void walkArchive(const std::string& name, ArchiveReader& reader, int depth) {
        bool memberFailed = false;
        for (;;) {
            std::optional<ArchiveMember> member;
            try {
                member = reader.next();
            } catch (const GlyphError& error) {
                // After a member that failed the archive cannot go on: that member said why.
                if (!memberFailed) visitor_.message(name, error.what(), true);
                return;
            }
            if (!member || visitor_.finished()) return;
            memberFailed = false;
            if (!member->regular) continue;
            const std::string memberName = name + "!/" + member->path;
            if (!onTheWay(memberName)) continue;
            if (member->encrypted) {
                visitor_.message(memberName, kEncryptedMember, true);
                continue;
            }
            if (totalLeft_ <= 0) {
                noteTotalSpent(name);
                return;
            }
            LimitedStream content(reader.data(), limits_.expandBytes, totalLeft_);
            memberFailed = !guarded(memberName, [&] { walkStream(memberName, content, depth + 1, true); });
            if (!memberFailed) noteCut(memberName, content);
        }
    }

    // Content read once, forward. Compressed content, and archives too large
    // to hold with the containers already held, are opened as they stream;
    // other content up to holdBytes is held whole; the rest is searched
    // through a window.
    void walkStream(const std::string& name, LimitedStream& stream, int depth, bool inContainer) {
        if (!onTheWay(name)) return;
        const std::optional<int64_t> known = stream.length();
        if (known && *known <= 0) return noContent(name);
        const int64_t most = std::min(known.value_or(limits_.holdBytes + 1), limits_.holdBytes + 1);
        MemoryBudget::Reservation reservation = budget_.reserve(std::min<int64_t>(most, int64_t(kStreamChunk)));
        StreamChunks first;
        int64_t got = readChunks(stream, std::min<int64_t>(most, int64_t(kStreamChunk)), first);
        if (got == 0) return noContent(name);
        const std::span<const uint8_t> start(first.front().data(), std::min(first.front().size(), kContentKindBytes));
        const ContentKind kind = contentKindOf(start, known);
        const bool opens = !isTarget(name) && (kind == ContentKind::Compressed || kind == ContentKind::Archive);
        const auto streamed = [&] {
            if (!opens || tooDeep(name, depth)) return false;
            ReplayStream replay(first, stream);
            if (kind == ContentKind::Compressed) {
                ArchiveReader reader(replay, ArchiveUse::content(*compressionOf(start)));
                walkCompressed(name, reader, depth, inContainer);
            } else {
                ArchiveReader reader(replay, ArchiveUse::members());
                walkArchive(name, reader, depth);
            }
            return true;
        };
        // A compressed file is undone as it streams; so is an archive that
        // is not held.
        const bool archiveHeld = known && *known <= limits_.holdBytes && chainHeld_ + *known <= limits_.chainBytes;
        if (kind == ContentKind::Compressed || (kind == ContentKind::Archive && !archiveHeld)) {
            if (streamed()) return;
        }
        // The rest, up to what is held whole.
        MemoryBudget::Reservation more = budget_.reserve(most - std::min<int64_t>(most, int64_t(kStreamChunk)));
        got += readChunks(stream, most - got, first);
        if (got <= limits_.holdBytes) {
            ByteBuffer bytes = ByteBuffer::allocate(size_t(got));
            size_t at = 0;
            for (std::vector<uint8_t>& chunk : first) {
                std::copy(chunk.begin(), chunk.end(), bytes.data() + at);
                at += chunk.size();
                std::vector<uint8_t>().swap(chunk);
            }
            more.shrinkTo(got - std::min<int64_t>(got, int64_t(kStreamChunk)));
            reservation.shrinkTo(std::min<int64_t>(got, int64_t(kStreamChunk)));
            walkSource(name, std::make_shared<HeldSource>(std::move(bytes), size_t(got), std::move(reservation), std::move(more)),
                       depth, inContainer);
            return;
        }
        if (kind == ContentKind::Archive && streamed()) return;
        // Too large to hold: searched through a window, as far as the
        // stream's limit lets it be read.
        const int64_t reach = got + stream.left();
        const std::optional<int64_t> length = known ? std::optional(std::min(*known, reach)) : std::nullopt;
        // A search of all of it decodes ahead on a thread of its own.
        std::optional<ReadAheadStream> ahead;
        if (options_.readAhead) ahead.emplace(stream, kReadAheadChunks);
        InputStream& rest = ahead ? static_cast<InputStream&>(*ahead) : stream;
        const WindowSource window(std::move(first), rest, limits_.windowBytes, visitor_.windowSpread(), length, reach);
        emit({name, std::shared_ptr<const ByteSource>(&window, [](const ByteSource*) {}), inContainer, {}, &window, depth});
        if (std::exception_ptr failure = window.failure()) std::rethrow_exception(failure);
    }

    // Runs `walk` for `name`; what fails in it is a message. False then.
    template <typename Walk>
    bool guarded(const std::string& name, Walk walk) {
        try {
            walk();
            return true;
        } catch (const GlyphError& error) {
            visitor_.message(name, error.what(), true);
        } catch (const std::bad_alloc&) {
            visitor_.message(name, kOutOfMemory, true);
        }
        return false;
    }

    const WalkOptions& options_;
    const WalkLimits& limits_;
    MemoryBudget& budget_;
    WalkVisitor& visitor_;
    // The bytes the file given may still expand to. Streams hold on to it.
    int64_t ownTotal_ = 0;
    int64_t& totalLeft_;
    int64_t chainHeld_ = 0;      // bytes of the containers being walked held in memory
    std::string deepNoted_;      // the content last noted as nested too deep
};

}  // namespace

void walkFile(const std::string& path, const WalkOptions& options, MemoryBudget& budget, WalkVisitor& visitor) {
    Walker(options, budget, visitor).walkFile(path);
}

void walkContent(const std::string& name, std::shared_ptr<const ByteSource> content, const WalkOptions& options,
                 MemoryBudget& budget, WalkVisitor& visitor) {
    Walker(options, budget, visitor).walkContent(name, std::move(content));
}

bool walkStreamIn(const std::string& name, const ByteSource& content, int64_t offset, int depth, const WalkOptions& options,
                  MemoryBudget& budget, WalkVisitor& visitor, int64_t& expandLeft) {
    return Walker(options, budget, visitor, &expandLeft).walkStreamIn(name, content, offset, depth);
}

std::string walkRootOf(const std::string& name) {
    if (name == "-" || fileExists(name)) return name;
    for (size_t at = name.rfind('!'); at != std::string::npos && at > 0; at = name.rfind('!', at - 1)) {
        if (name.compare(at, 2, "!/") != 0 && name.compare(at, 2, "!@") != 0) continue;
        const std::string root = name.substr(0, at);
        if (root == "-" || fileExists(root)) return root;
    }
    return name;
}

}  // namespace glyph
