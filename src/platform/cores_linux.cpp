/*
 * Counts the CPUs in the calling thread's affinity mask; a failed query gives 1.
 */
#include <sched.h>

#include <algorithm>

#include "platform/cores.h"

namespace karvelin {

int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

}  // namespace karvelin
