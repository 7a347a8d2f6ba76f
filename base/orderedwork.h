#pragma once
// Work done on several threads and used in order: item i is made by any of
// the workers, the items are taken on the calling thread as 0, 1, 2, ...,
// so what comes out is what one worker would give, only sooner.

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace glyph {

// The threads a piece of work may use: one per processor the process may
// run on (taskset and containers give it fewer than the machine has).
inline unsigned processorCount() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1u, unsigned(CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Calls make(worker, i) for every i in [0, count) on up to `workers`
// threads (worker is 0 .. workers - 1, one call at a time each), and
// take(i, result) on the calling thread in the order of i; a take that
// returns false ends the work there (for work whose count is not known
// beforehand: a count too large, and the first result past the end says
// so). Workers run at
// most a few items ahead of take, so results do not pile up. What make
// throws reaches the caller when take would have had its item; what take
// throws stops the workers and reaches the caller. One worker, or one
// item, runs on the calling thread alone.
// Calls take(i, result); false when it says the work ends.
template <typename Take, typename Result>
bool takeGoesOn(Take& take, size_t i, Result&& result) {
    if constexpr (std::is_same_v<decltype(take(i, std::forward<Result>(result))), bool>)
        return take(i, std::forward<Result>(result));
    else
        take(i, std::forward<Result>(result));
    return true;
}

template <typename Result, typename Make, typename Take>
void makeInOrder(size_t count, unsigned workers, Make make, Take take) {
    workers = unsigned(std::min<size_t>(std::max(1u, workers), count));
    if (workers <= 1) {
        for (size_t i = 0; i < count; ++i)
            if (!takeGoesOn(take, i, make(0u, i))) return;
        return;
    }
    struct Slot {
        std::optional<Result> result;
        std::exception_ptr failure;
        bool done = false;
    };
    const size_t window = 2 * size_t(workers);  // items made before they are taken
    std::vector<Slot> slots(window);
    std::mutex mutex;
    // Waking every thread at every change costs more than small items take
    // on many processors: the taker is woken for the item it waits for, a
    // worker for the room one take makes.
    std::condition_variable awaitedDone, roomMade;
    size_t next = 0, taken = 0;
    bool stop = false;

    auto work = [&](unsigned worker) {
        for (;;) {
            size_t i;
            {
                std::unique_lock lock(mutex);
                roomMade.wait(lock, [&] { return stop || next >= count || next < taken + window; });
                if (stop || next >= count) return;
                i = next++;
            }
            Slot made;
            try {
                made.result.emplace(make(worker, i));
            } catch (...) {
                made.failure = std::current_exception();
            }
            made.done = true;
            std::lock_guard lock(mutex);
            slots[i % window] = std::move(made);
            if (i == taken) awaitedDone.notify_one();
        }
    };
    std::vector<std::jthread> threads;
    auto stopAll = [&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        roomMade.notify_all();
        threads.clear();  // joins
    };
    for (unsigned w = 0; w < workers; ++w) threads.emplace_back(work, w);
    try {
        for (; taken < count;) {
            Slot slot;
            {
                std::unique_lock lock(mutex);
                awaitedDone.wait(lock, [&] { return slots[taken % window].done; });
                slot = std::move(slots[taken % window]);
                slots[taken % window] = Slot{};
                ++taken;
            }
            roomMade.notify_one();
            if (slot.failure) std::rethrow_exception(slot.failure);
            if (!takeGoesOn(take, taken - 1, std::move(*slot.result))) break;
        }
    } catch (...) {
        stopAll();
        throw;
    }
    stopAll();
}

}  // namespace glyph
