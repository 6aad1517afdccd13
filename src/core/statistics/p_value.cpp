/*
 * Turns an exact table into an upper-tail probability, adding whole counts and dividing only once.
 */
#include "core/statistics/p_value.h"

namespace ls {

double ExactUpperTail(const ExactDistribution& distribution, double observed)
{
    std::uint64_t atLeast = 0;
    // The values ascend, so the scan can stop at the first entry that falls short.
    for (std::size_t k = distribution.value.size(); k-- > 0 && AtLeastObserved(distribution.value[k], observed);)
        atLeast += distribution.count[k];
    return static_cast<double>(atLeast) / static_cast<double>(distribution.total);
}

} // namespace ls
