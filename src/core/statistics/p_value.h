#pragma once

#include "core/statistics/exact_distribution.h"

namespace ls {

// Whether a statistic counts as at least the observed one. Values within a
// relative 1e-12 of it count as equal, so a value that a different order of
// summation rounds a hair lower is not lost from the tail.
inline bool AtLeastObserved(double value, double observed)
{
    const double magnitude = observed < 0 ? -observed : observed;
    // The first comparison also holds for an infinite statistic.
    return value >= observed || value >= observed - 1e-12 * magnitude;
}

// P(X >= observed) on an exact table: the counts of the entries that count
// as at least the observed value, from the largest value down, over the
// total.
double ExactUpperTail(const ExactDistribution& distribution, double observed);

} // namespace ls
