#include "core/statistics/p_value.h"

namespace ls {

double ExactUpperTail(const ExactDistribution& distribution, double observed)
{
    double p = 0.0;
    for (std::size_t k = distribution.value.size(); k-- > 0 && AtLeastObserved(distribution.value[k], observed);)
        p = p + distribution.prob[k];
    return p;
}

} // namespace ls
