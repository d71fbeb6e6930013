#pragma once

#include <cstddef>
#include <functional>

namespace karvelin {

// Calls `work(i)` for every i below `count` on up to one thread per usable core. The first
// exception a call throws is rethrown here once every thread has stopped.
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace karvelin
