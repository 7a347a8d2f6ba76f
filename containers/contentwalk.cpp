#include "containers/contentwalk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "base/errors.h"
#include "containers/archivereader.h"
#include "containers/contentkind.h"
#include "containers/extentsource.h"
#include "containers/msa.h"
#include "io/filesource.h"
#include "io/readopen.h"

namespace glyph {

namespace {

constexpr int64_t kLargestMsa = 2 * 256 * (2 + 64 * kMsaSectorBytes) + kMsaHeaderBytes;

class Walker {
public:
    Walker(const WalkOptions& options, MemoryBudget& budget, WalkVisitor& visitor)
        : options_(options), limits_(options.limits), budget_(budget), visitor_(visitor) {}

    void walkFile(const std::string& path) {
        left_.assign(size_t(limits_.depth) + 2, limits_.expandBytes);
        if (path == "-") {
            struct stat info;
            if (::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode)) {
                walkSource(path, std::make_shared<FileSource>("/dev/stdin"), 0, false);
            } else {
                FdStream input(STDIN_FILENO);
                walkStream(path, input, 0, false);
            }
            return;
        }
        if (!fileExists(path)) throw GlyphError(kFileNotFound);
        walkContent(path, std::make_shared<FileSource>(path));
    }

    void walkContent(const std::string& name, std::shared_ptr<const ByteSource> content) {
        left_.assign(size_t(limits_.depth) + 2, limits_.expandBytes);
        walkSource(name, std::move(content), 0, false);
    }

private:
    bool onTheWay(const std::string& name) const {
        const std::optional<std::string>& target = options_.target;
        return !target || *target == name || (target->starts_with(name) && target->compare(name.size(), 2, "!/") == 0);
    }
    bool isTarget(const std::string& name) const { return options_.target && *options_.target == name; }

    void emit(WalkItem item) {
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
            emit({name, std::move(source), inContainer, {}, nullptr});
            return;
        }
        switch (kind) {
            case ContentKind::Compressed: {
                ArchiveReader reader(*source, ArchiveUse::content(*compressionOf(first)));
                walkCompressed(name, reader, depth, inContainer);
                return;
            }
            case ContentKind::Msa: walkMsa(name, *source, depth, inContainer); return;
            case ContentKind::Fat12: walkDisk(name, std::move(source), depth); return;
            case ContentKind::Archive: {
                ArchiveReader reader(*source, ArchiveUse::members());
                walkArchive(name, reader, depth);
                return;
            }
            case ContentKind::Plain: return;
        }
    }

    bool tooDeep(const std::string& name, int depth) {
        if (depth < limits_.depth) return false;
        visitor_.message(name, nestedTooDeepText(limits_.depth), false);
        return true;
    }

    void walkCompressed(const std::string& name, ArchiveReader& reader, int depth, bool inContainer) {
        if (!reader.next()) return;
        LimitedStream content(reader.data(), left(depth + 1));
        walkStream(name, content, depth + 1, inContainer);
        if (content.cut()) visitor_.message(name, expansionLimitText(limits_.expandBytes), false);
    }

    void walkMsa(const std::string& name, const ByteSource& source, int depth, bool inContainer) {
        if (source.size() > kLargestMsa) throw GlyphError(kMsaTooLarge);
        std::vector<uint8_t> msa(size_t(source.size()));
        if (!source.readAt(0, msa)) throw GlyphError(kStreamReadError);
        const std::optional<MsaGeometry> geometry = msaGeometryOf(msa);
        MemoryBudget::Reservation reservation = budget_.reserve(geometry->diskBytes());
        ByteBuffer disk;
        try {
            disk = decodeMsa(msa);
        } catch (const GlyphError& error) {
            visitor_.message(name, error.what(), true);
            return;
        }
        left(depth + 1) -= int64_t(disk.size());
        const size_t length = disk.size();
        walkDisk(name, std::make_shared<HeldSource>(std::move(disk), length, std::move(reservation)), depth + 1, inContainer);
    }

    // A disk: its FAT12 files, and its own bytes but for what they hold; or
    // plain bytes when it has no FAT12 file system.
    void walkDisk(const std::string& name, std::shared_ptr<const ByteSource> disk, int depth, bool inContainer = false) {
        std::vector<uint8_t> boot(size_t(std::min<int64_t>(disk->size(), 512)));
        if (!disk->readAt(0, boot)) throw GlyphError(kStreamReadError);
        const std::optional<FatLayout> layout = fatLayoutOf(boot, disk->size());
        if (!layout || isTarget(name) || tooDeep(name, depth)) {
            emit({name, std::move(disk), inContainer || layout, {}, nullptr});
            return;
        }
        const FatListing listing = listFat12(*disk, *layout);
        WalkItem own{name, disk, true, {}, nullptr};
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
            if (left(depth) <= 0) {
                visitor_.message(name, expansionLimitText(limits_.expandBytes), false);
                return;
            }
            LimitedStream content(reader.data(), left(depth));
            memberFailed = !guarded(memberName, [&] { walkStream(memberName, content, depth + 1, true); });
            if (!memberFailed && content.cut()) visitor_.message(memberName, expansionLimitText(limits_.expandBytes), false);
        }
    }

    // Content read once, forward.
    void walkStream(const std::string& name, InputStream& stream, int depth, bool inContainer) {
        if (!onTheWay(name)) return;
        const std::optional<int64_t> known = stream.length();
        if (known && *known <= 0) return;
        if (known && *known <= limits_.holdBytes) {
            MemoryBudget::Reservation reservation = budget_.reserve(*known);
            ByteBuffer bytes = ByteBuffer::allocate(size_t(*known));
            const size_t got = readFully(stream, std::span(bytes.data(), bytes.size()));
            reservation.shrinkTo(int64_t(got));
            if (got > 0)
                walkSource(name, std::make_shared<HeldSource>(std::move(bytes), got, std::move(reservation)), depth, inContainer);
            return;
        }
        // A MiB at a time, until it is known whether it is held whole.
        MemoryBudget::Reservation reservation = budget_.reserve(limits_.holdBytes + 1);
        StreamChunks first;
        const int64_t got = readChunks(stream, limits_.holdBytes + 1, first);
        if (got == 0) return;
        if (got <= limits_.holdBytes) {
            reservation.shrinkTo(got);
            ByteBuffer bytes = ByteBuffer::allocate(size_t(got));
            size_t at = 0;
            for (std::vector<uint8_t>& chunk : first) {
                std::copy(chunk.begin(), chunk.end(), bytes.data() + at);
                at += chunk.size();
                std::vector<uint8_t>().swap(chunk);
            }
            walkSource(name, std::make_shared<HeldSource>(std::move(bytes), size_t(got), std::move(reservation)), depth, inContainer);
            return;
        }
        // Too large to hold: opened as it streams, or searched through a window.
        const std::span<const uint8_t> start(first.front().data(), std::min(first.front().size(), kContentKindBytes));
        const ContentKind kind = contentKindOf(start, std::nullopt);
        const bool opened = (kind == ContentKind::Compressed || kind == ContentKind::Archive) && !isTarget(name);
        if (opened && !tooDeep(name, depth)) {
            ReplayStream replay(first, stream);
            ArchiveReader reader(replay, kind == ContentKind::Compressed ? ArchiveUse::content(*compressionOf(start))
                                                                         : ArchiveUse::members());
            if (kind == ContentKind::Compressed) walkCompressed(name, reader, depth, inContainer);
            else walkArchive(name, reader, depth);
            return;
        }
        // What the stream's limit lets be read (its reader counted what it gave).
        const int64_t most = got + left(depth);
        const std::optional<int64_t> length = known ? std::optional(std::min(*known, most)) : std::nullopt;
        const WindowSource window(std::move(first), stream, limits_.windowBytes, visitor_.windowSpread(), length, most);
        emit({name, std::shared_ptr<const ByteSource>(&window, [](const ByteSource*) {}), inContainer, {}, &window});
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
    // The bytes still to expand at `depth` of the file given. Streams hold
    // on to their count: the counts never move.
    int64_t& left(int depth) { return left_[std::min(size_t(depth), left_.size() - 1)]; }

    std::vector<int64_t> left_;  // one per depth, made when a file's walk starts
};

}  // namespace

void walkFile(const std::string& path, const WalkOptions& options, MemoryBudget& budget, WalkVisitor& visitor) {
    Walker(options, budget, visitor).walkFile(path);
}

void walkContent(const std::string& name, std::shared_ptr<const ByteSource> content, const WalkOptions& options,
                 MemoryBudget& budget, WalkVisitor& visitor) {
    Walker(options, budget, visitor).walkContent(name, std::move(content));
}

std::string walkRootOf(const std::string& name) {
    if (name == "-" || fileExists(name)) return name;
    for (size_t at = name.rfind("!/"); at != std::string::npos && at > 0; at = name.rfind("!/", at - 1)) {
        const std::string root = name.substr(0, at);
        if (root == "-" || fileExists(root)) return root;
    }
    return name;
}

}  // namespace glyph
