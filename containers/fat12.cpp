/*
 * Finds the files of a FAT12 image and the byte ranges they occupy. fatLayoutOf checks the boot
 * sector and computes the offsets; listFat12 hands that layout to a FatReader, which relies on it
 * unchecked, loads the first allocation table and walks the folders from the root down, turning
 * each file's cluster chain into extents. A bad chain is noted as a problem and the walk
 * continues, while a failed read throws and ends the listing.
 */
#include "containers/fat12.h"

#include <algorithm>
#include <set>

#include "base/errors.h"

namespace glyph {

namespace {

// FAT12 ends at 4084 data clusters; a volume with more uses wider table entries, which next()
// would misread.
constexpr int kMaxFat12Clusters = 4084;
constexpr int kMaxFolderDepth = 32;
constexpr uint8_t kAttributeVolume = 0x08, kAttributeFolder = 0x10, kLongName = 0x0F;

int le16(std::span<const uint8_t> b, size_t at) { return b[at] | b[at + 1] << 8; }
int64_t le32(std::span<const uint8_t> b, size_t at) {
    return int64_t{b[at]} | int64_t{b[at + 1]} << 8 | int64_t{b[at + 2]} << 16 | int64_t{b[at + 3]} << 24;
}
bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

struct Entry {
    std::string name;
    bool folder;
    int firstCluster;
    int64_t size;
};

class FatReader {
public:
    FatReader(const ByteSource& image, const FatLayout& layout) : image_(image), layout_(layout) {
        // Loads no more of the table than the clusters can use: for 711 clusters, 713 entries of
        // 12 bits take 1069 bytes, and 2 are added.
        table_.resize(size_t(std::min<int64_t>(int64_t{layout.sectorsPerFat} * layout.bytesPerSector,
                                               (int64_t{layout.clusterCount} + 2) * 3 / 2 + 2)));
        if (!image.readAt(layout.fatAt, table_)) throw GlyphError(kStreamReadError);
    }

    FatListing list() {
        std::vector<uint8_t> root(size_t(layout_.rootEntries) * 32);
        if (!image_.readAt(layout_.rootAt, root)) throw GlyphError(kStreamReadError);
        listFolder(root, "", 0);
        return std::move(listing_);
    }

private:
    // Two 12-bit entries share three bytes: cluster 4 is the low 12 bits of the pair at byte 6,
    // cluster 5 the high 12 of the pair at byte 7. An entry past the loaded table counts as the
    // end of the chain.
    int next(int cluster) const {
        const size_t at = size_t(cluster) * 3 / 2;
        if (at + 1 >= table_.size()) return 0xFFF;
        const int pair = table_[at] | table_[at + 1] << 8;
        return cluster & 1 ? pair >> 4 : pair & 0xFFF;
    }

    // The clusters of a chain, at most `most` of them; a problem's text when
    // the chain loops or leaves the disk first.
    std::optional<std::string> chain(int first, int64_t most, std::vector<int>& clusters) const {
        std::vector<bool> seen(size_t(layout_.clusterCount) + 2);
        // Once `most` clusters are taken, what the last one points to is not judged, so a chain
        // longer than its file needs is accepted.
        for (int cluster = first; int64_t(clusters.size()) < most;) {
            // Free entries (0) and the bad-cluster mark 0xFF7 also end here, since no valid
            // cluster number goes above 4085.
            if (cluster < 2 || cluster >= layout_.clusterCount + 2) return std::string(kChainLeavesDisk);
            if (seen[size_t(cluster)]) return std::string(kChainLoops);
            seen[size_t(cluster)] = true;
            clusters.push_back(cluster);
            const int following = next(cluster);
            if (following >= 0xFF8) break;
            cluster = following;
        }
        return std::nullopt;
    }

    int64_t clusterAt(int cluster) const { return layout_.dataAt + int64_t(cluster - 2) * layout_.clusterBytes; }

    void listFolder(std::span<const uint8_t> bytes, const std::string& prefix, int depth) {
        std::vector<Entry> entries;
        for (size_t at = 0; at + 32 <= bytes.size(); at += 32) {
            std::span<const uint8_t> e = bytes.subspan(at, 32);
            // A zero first byte marks the end of the folder's entries; what follows is unused
            // space.
            if (e[0] == 0) break;
            const uint8_t attributes = e[11];
            if (e[0] == 0xE5 || attributes == kLongName || (attributes & kAttributeVolume)) continue;
            std::string name = shortName(e);
            if (name == "." || name == "..") continue;
            entries.push_back({std::move(name), bool(attributes & kAttributeFolder), le16(e, 26), le32(e, 28)});
        }
        // Stable, so entries of the same name keep their order on the disk.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
        for (const Entry& entry : entries) {
            const std::string path = prefix + entry.name;
            if (entry.folder) listSubfolder(entry, path, depth);
            else listFile(entry, path);
        }
    }

    void listSubfolder(const Entry& entry, const std::string& path, int depth) {
        // folders_ keeps the first cluster of each folder entered, so one reached again, by a loop
        // or by two entries sharing it, is reported instead of read twice.
        if (depth >= kMaxFolderDepth || !folders_.insert(entry.firstCluster).second) {
            listing_.problems.push_back({path, kFolderInsideItself});
            return;
        }
        std::vector<int> clusters;
        // The limit never cuts a folder's chain short, as fatLayoutOf admits no more clusters than
        // that.
        if (std::optional<std::string> problem = chain(entry.firstCluster, kMaxFat12Clusters, clusters)) {
            listing_.problems.push_back({path, *problem});
            return;
        }
        std::vector<uint8_t> bytes(clusters.size() * size_t(layout_.clusterBytes));
        for (size_t i = 0; i < clusters.size(); ++i)
            if (!image_.readAt(clusterAt(clusters[i]), std::span(bytes).subspan(i * size_t(layout_.clusterBytes), size_t(layout_.clusterBytes))))
                throw GlyphError(kStreamReadError);
        listFolder(bytes, path + "/", depth + 1);
    }

    void listFile(const Entry& entry, const std::string& path) {
        FatFile file{path, entry.size, {}};
        if (entry.size > 0) {
            // Rounded up: 1025 bytes in clusters of 1024 need 2. An empty file skips all this and
            // is listed without extents, whatever its first cluster says.
            const int64_t needed = (entry.size + layout_.clusterBytes - 1) / layout_.clusterBytes;
            std::vector<int> clusters;
            if (std::optional<std::string> problem = chain(entry.firstCluster, needed, clusters)) {
                listing_.problems.push_back({path, *problem});
                return;
            }
            if (int64_t(clusters.size()) < needed) {
                listing_.problems.push_back({path, kChainTooShort});
                return;
            }
            int64_t left = entry.size;
            for (int cluster : clusters) {
                const int64_t length = std::min(left, layout_.clusterBytes);
                const int64_t at = clusterAt(cluster);
                // Only the bytes the file uses must lie in the image, so a last cluster cut off
                // after them is accepted.
                if (at + length > image_.size()) {
                    listing_.problems.push_back({path, kChainLeavesDisk});
                    return;
                }
                // Clusters 2 and 3 of 1024 bytes become one extent of 2048; ExtentSource can give
                // a direct pointer to a file in one extent when the image is in memory.
                if (!file.extents.empty() && file.extents.back().at + file.extents.back().length == at)
                    file.extents.back().length += length;
                else
                    file.extents.push_back({at, length});
                left -= length;
            }
        }
        listing_.files.push_back(std::move(file));
    }

    static std::string shortName(std::span<const uint8_t> e) {
        auto part = [&](size_t from, size_t count) {
            std::string text(reinterpret_cast<const char*>(e.data()) + from, count);
            // An all-blank part gives npos, and npos + 1 is 0, so everything is erased.
            text.erase(text.find_last_not_of(' ') + 1);
            for (char& c : text)
                if (c == '/' || c == '\0') c = '_';
            return text;
        };
        std::string name = part(0, 8);
        // 0xE5 as a first byte marks a deleted entry, so a name really starting with it is stored
        // with 0x05.
        if (!name.empty() && uint8_t(name[0]) == 0x05) name[0] = char(0xE5);
        const std::string extension = part(8, 3);
        return extension.empty() ? name : name + "." + extension;
    }

    const ByteSource& image_;
    const FatLayout& layout_;
    std::vector<uint8_t> table_;
    std::set<int> folders_;
    FatListing listing_;
};

}  // namespace

std::optional<FatLayout> fatLayoutOf(std::span<const uint8_t> boot, int64_t imageSize) {
    if (boot.size() < 512) return std::nullopt;
    FatLayout l{};
    l.bytesPerSector = le16(boot, 11);
    l.sectorsPerCluster = boot[13];
    l.reservedSectors = le16(boot, 14);
    l.fatCount = boot[16];
    l.rootEntries = le16(boot, 17);
    l.totalSectors = le16(boot, 19) ? le16(boot, 19) : le32(boot, 32);
    l.sectorsPerFat = le16(boot, 22);
    // The power-of-two test also refuses 0, which would be divided by below.
    if (!powerOfTwo(l.bytesPerSector) || l.bytesPerSector < 128 || l.bytesPerSector > 8192 ||
        !powerOfTwo(l.sectorsPerCluster) || l.reservedSectors < 1 || l.fatCount < 1 || l.fatCount > 2 ||
        l.rootEntries < 1 || l.sectorsPerFat < 1 || l.totalSectors < 1)
        return std::nullopt;
    const int64_t bps = l.bytesPerSector;
    // For 1440 sectors of 512 bytes, 1 reserved, 2 tables of 5 and 112 root entries (7 sectors),
    // data starts at sector 18, leaving 711 clusters of 2 sectors.
    const int64_t rootSectors = (int64_t{l.rootEntries} * 32 + bps - 1) / bps;
    const int64_t dataSector = l.reservedSectors + int64_t{l.fatCount} * l.sectorsPerFat + rootSectors;
    if (dataSector >= l.totalSectors) return std::nullopt;
    const int64_t clusters = (l.totalSectors - dataSector) / l.sectorsPerCluster;
    const int64_t diskBytes = l.totalSectors * bps;
    // An image may be cut short (an MSA image of the tracks in use): its
    // tables and root folder and a cluster must be there. One much longer
    // than its file system is something else that starts alike.
    if (clusters < 1 || clusters > kMaxFat12Clusters || (clusters + 2) * 3 / 2 > int64_t{l.sectorsPerFat} * bps ||
        dataSector * bps + l.sectorsPerCluster * bps > imageSize || imageSize - diskBytes > imageSize / 8)
        return std::nullopt;
    l.clusterCount = int(clusters);
    l.fatAt = l.reservedSectors * bps;
    l.rootAt = l.fatAt + int64_t{l.fatCount} * l.sectorsPerFat * bps;
    l.dataAt = dataSector * bps;
    l.clusterBytes = l.sectorsPerCluster * bps;
    return l;
}

FatListing listFat12(const ByteSource& image, const FatLayout& layout) { return FatReader(image, layout).list(); }

}  // namespace glyph
