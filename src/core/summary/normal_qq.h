#pragma once

#include <vector>

namespace ls {

// The normal Q-Q plot of a sample as R's qqnorm and qqline draw it: each
// value against the normal quantile of its plotting position, and the line
// through the first and third quartiles of both.
struct NormalQqPlot {
    std::vector<double> theoretical; // ascending
    std::vector<double> sample;      // the values, ascending
    double intercept = 0.0;
    double slope = 0.0;
};

NormalQqPlot NormalQq(std::vector<double> values);

} // namespace ls
