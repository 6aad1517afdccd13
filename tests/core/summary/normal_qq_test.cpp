/*
 * Compares NormalQq's theoretical quantiles and reference line with R's for an odd and an even
 * number of values, given unsorted.
 */
#include "core/summary/normal_qq.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// R 4.2: qqnorm(x)$x sorted, and qqline's intercept and slope; 11 values
// use a = 1/2, 6 values a = 3/8.
TEST(NormalQq, AgreesWithR)
{
    const std::vector<double> x{3.1, -2, 0.5, 7, 1.25, -0.75, 2, 2, 4.5, -3, 0};
    const struct {
        // With 6 values the first plotting position is (1 - 3/8) / (6 + 1 - 2 * 3/8) = 0.1, whose
        // normal quantile is -1.28155.
        std::vector<double> values, theoretical;
        // The line runs through the quartiles. For the six values these are -0.4375 and 2.6375, so
        // the intercept is their midpoint 1.1 and the slope 3.075 / 1.34898 = 2.2795.
        double intercept, slope;
    } cases[] = {
        {x,
         {-1.6906216295848977, -1.0968035620935135, -0.74785859476330208, -0.47278912099226728,
          -0.22988411757923205, 0, 0.22988411757923216, 0.47278912099226722, 0.74785859476330208,
          1.0968035620935135, 1.6906216295848984},
         1.0874999999999999, 2.1683057445644427},
        {std::vector<double>(x.begin(), x.begin() + 6),
         {-1.2815515655446008, -0.64334540539291685, -0.20189347914185091, 0.20189347914185077,
          0.64334540539291685, 1.2815515655446008},
         1.1000000000000001, 2.279500910952363},
    };
    for (const auto& c : cases) {
        const ls::NormalQqPlot plot = ls::NormalQq(c.values);
        ASSERT_EQ(plot.theoretical.size(), c.theoretical.size());
        for (std::size_t k = 0; k < c.theoretical.size(); ++k)
            EXPECT_NEAR(plot.theoretical[k], c.theoretical[k], 1e-12);
        EXPECT_TRUE(std::is_sorted(plot.sample.begin(), plot.sample.end()));
        EXPECT_NEAR(plot.intercept, c.intercept, 1e-12);
        EXPECT_NEAR(plot.slope, c.slope, 1e-12);
    }
}

} // namespace
