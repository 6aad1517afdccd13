#include "core/summary/normal_qq.h"

#include "core/statistics/distributions.h"

#include <algorithm>
#include <cmath>

namespace ls {

namespace {

// Quantile of sorted values by linear interpolation between order
// statistics (Hyndman and Fan's type 7, R's default).
double Quantile(const std::vector<double>& sorted, double p)
{
    const double h = (static_cast<double>(sorted.size()) - 1.0) * p;
    const auto below = static_cast<std::size_t>(std::floor(h));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (h - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}

} // namespace

// Plotting positions (i - a) / (n + 1 - 2a), a = 3/8 up to 10 values and
// 1/2 beyond: Blom, G. (1958). Statistical Estimates and Transformed
// Beta-Variables. Wiley, New York; as R's ppoints.
NormalQqPlot NormalQq(std::vector<double> values)
{
    NormalQqPlot plot;
    std::sort(values.begin(), values.end());
    const auto n = static_cast<double>(values.size());
    const double a = values.size() <= 10 ? 3.0 / 8.0 : 0.5;
    for (std::size_t i = 1; i <= values.size(); ++i)
        plot.theoretical.push_back(NormalQuantile((static_cast<double>(i) - a) / (n + 1.0 - 2.0 * a)));
    if (!values.empty()) {
        const double lower = Quantile(values, 0.25), upper = Quantile(values, 0.75);
        plot.slope = (upper - lower) / (NormalQuantile(0.75) - NormalQuantile(0.25));
        plot.intercept = lower - plot.slope * NormalQuantile(0.25);
    }
    plot.sample = std::move(values);
    return plot;
}

} // namespace ls
