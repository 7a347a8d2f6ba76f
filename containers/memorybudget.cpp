/*
 * Counts the bytes in use under one mutex and makes reserve wait for room; a Reservation hands its
 * bytes back through give, which wakes the waiters to test again.
 */
#include "containers/memorybudget.h"

#include <algorithm>

namespace glyph {

MemoryBudget::Reservation& MemoryBudget::Reservation::operator=(Reservation&& other) noexcept {
    if (this != &other) {
        release();
        budget_ = other.budget_, bytes_ = other.bytes_;
        // Clearing the source leaves one owner, so the bytes are not given back twice.
        other.budget_ = nullptr;
    }
    return *this;
}

void MemoryBudget::Reservation::shrinkTo(int64_t keep) {
    if (budget_ && keep < bytes_) {
        budget_->give(bytes_ - keep);
        bytes_ = keep;
    }
}

void MemoryBudget::Reservation::release() {
    if (budget_) budget_->give(bytes_);
    budget_ = nullptr;
}

MemoryBudget::Reservation MemoryBudget::reserve(int64_t bytes) {
    std::unique_lock lock(mutex_);
    // With capacity 100 and 80 used, asking for 40 waits until use falls to 60; with no outside
    // holder left it is granted even past capacity.
    changed_.wait(lock, [&] { return used_ + bytes <= capacity_ || outside_ == 0; });
    used_ += bytes;
    return Reservation(this, bytes);
}

void MemoryBudget::addOutsideHolder() {
    std::lock_guard lock(mutex_);
    ++outside_;
}

void MemoryBudget::removeOutsideHolder() {
    {
        std::lock_guard lock(mutex_);
        --outside_;
    }
    changed_.notify_all();
}

void MemoryBudget::give(int64_t bytes) {
    {
        std::lock_guard lock(mutex_);
        used_ -= bytes;
    }
    changed_.notify_all();
}

}  // namespace glyph
