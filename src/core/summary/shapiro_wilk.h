#pragma once

#include <vector>

namespace ls {

// The Shapiro-Wilk test of normality: W and its p-value. Both are NaN for
// fewer than 3 values, more than 5000 (beyond the range the approximation
// was fitted on) or values that are all equal.
struct ShapiroWilkResult {
    double w = 0.0;
    double pValue = 0.0;
};

ShapiroWilkResult ShapiroWilk(std::vector<double> values);

} // namespace ls
