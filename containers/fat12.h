#pragma once
// The FAT12 file system of Atari and PC floppy images: the boot sector's
// parameter block, the root folder and its subfolders, and each file's
// clusters followed through the allocation table, so that a fragmented file
// reads whole.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "io/bytesource.h"

namespace glyph {

// Bytes [at, at + length) of the image.
struct ImageExtent {
    int64_t at, length;
};

struct FatLayout {
    int bytesPerSector, sectorsPerCluster, reservedSectors, fatCount, rootEntries, sectorsPerFat;
    int64_t totalSectors;
    int64_t fatAt, rootAt, dataAt, clusterBytes;
    int clusterCount;  // clusters 2 .. clusterCount + 1 hold data
};

// The layout the boot sector at the image's start gives, when it describes
// a FAT12 file system that fits an image of `imageSize` bytes: its tables,
// root folder and first cluster inside the image, which is at most an eighth
// longer than the file system (it may be shorter: a file in the part cut
// off leaves the disk); else none.
std::optional<FatLayout> fatLayoutOf(std::span<const uint8_t> bootSector, int64_t imageSize);

struct FatFile {
    std::string path;  // "FONTS/SYS16.FNT"
    int64_t size;
    std::vector<ImageExtent> extents;  // the file's bytes in order, adjacent clusters joined
};

// A file or folder that cannot be read whole: a cluster chain that loops,
// leaves the disk or ends before the file does.
struct FatProblem {
    std::string path;
    std::string text;
};

struct FatListing {
    std::vector<FatFile> files;  // in name order, a folder's files where its name sorts
    std::vector<FatProblem> problems;
};

// Every file of the file system, read through `image`'s first allocation
// table. Names are the short 8.3 names as stored ("/" and NUL written as
// "_"); long-name entries, volume labels and deleted entries are passed over.
FatListing listFat12(const ByteSource& image, const FatLayout& layout);

}  // namespace glyph
