/*
 * Threads, the caller's among them, draw indexes from one atomic counter until it reaches count,
 * so a slow item holds up only its own thread.
 */
#include "recovery/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/file_hasher_io.h"

namespace karvelin {

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    auto run = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                work(i);
            } catch (...) {
                std::lock_guard lock(failureMutex);
                if (!failure) failure = std::current_exception();
                // Later draws now give count or more, so the other threads end after their current
                // item; items not yet drawn are skipped.
                next = count;
            }
        }
    };
    const std::size_t threads = std::min(count, static_cast<std::size_t>(detail::UsableCores()));
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(run);
    run();
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace karvelin
