/*
 * Presents scattered pieces of an image as one run of bytes: the constructor adds up where each
 * piece begins, and a read finds its first piece by binary search and carries on through those
 * after it.
 */
#include "containers/extentsource.h"

#include <algorithm>

namespace glyph {

ExtentSource::ExtentSource(std::shared_ptr<const ByteSource> image, std::vector<ImageExtent> extents)
    : image_(std::move(image)), extents_(std::move(extents)) {
    for (const ImageExtent& extent : extents_) {
        starts_.push_back(size_);
        size_ += extent.length;
    }
}

bool ExtentSource::readAt(int64_t offset, std::span<uint8_t> out) const {
    const auto length = int64_t(out.size());
    if (offset < 0 || offset > size_ || length > size_ - offset) return false;
    // The last extent starting at or before offset: with starts 0 and 1024, offset 1500 gives
    // extent 1, 476 bytes in.
    size_t i = size_t(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) - 1;
    for (int64_t done = 0; done < length; ++i) {
        const int64_t within = offset + done - starts_[i];
        const int64_t count = std::min(length - done, extents_[i].length - within);
        if (!image_->readAt(extents_[i].at + within, out.subspan(size_t(done), size_t(count)))) return false;
        done += count;
    }
    return true;
}

const uint8_t* ExtentSource::inMemory() const {
    const uint8_t* image = image_->inMemory();
    if (!image) return nullptr;
    if (extents_.empty()) return image;
    // Several extents have no single address, so their readers must use readAt.
    return extents_.size() == 1 ? image + extents_[0].at : nullptr;
}

}  // namespace glyph
