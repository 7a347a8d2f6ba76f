#pragma once
// The bytes of archive members and decompressed files held in memory at
// once, over all the threads of a search, kept under one limit.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace glyph {

class MemoryBudget {
public:
    explicit MemoryBudget(int64_t capacity) : capacity_(capacity) {}

    // Bytes taken from the budget, given back when it goes.
    class Reservation {
    public:
        Reservation() = default;
        Reservation(MemoryBudget* budget, int64_t bytes) : budget_(budget), bytes_(bytes) {}
        Reservation(Reservation&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) { other.budget_ = nullptr; }
        Reservation& operator=(Reservation&& other) noexcept;
        ~Reservation() { release(); }
        // Gives back all but `keep` bytes.
        void shrinkTo(int64_t keep);

    private:
        void release();
        MemoryBudget* budget_ = nullptr;
        int64_t bytes_ = 0;
    };

    // Takes `bytes`, waiting while other holders are over the limit with them.
    // Bytes held by the caller alone never wait, so a caller holding a folder
    // of nested containers cannot wait for itself: the limit is then passed by
    // what it holds.
    Reservation reserve(int64_t bytes);
    int64_t capacity() const { return capacity_; }

    // The holders that will let go without the caller: searches in progress.
    void addOutsideHolder();
    void removeOutsideHolder();

private:
    void give(int64_t bytes);
    std::mutex mutex_;
    std::condition_variable changed_;
    int64_t capacity_, used_ = 0;
    int outside_ = 0;
};

}  // namespace glyph
