/*
 * Counts the cores in the process's affinity mask on Linux, otherwise the hardware threads.
 */
#include "core/parallel/cores.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace ls {

int AvailableCores()
{
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    // hardware_concurrency may return 0 when the count is unknown.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace ls
