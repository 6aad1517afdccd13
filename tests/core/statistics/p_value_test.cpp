#include "core/statistics/exact_distribution.h"
#include "core/statistics/p_value.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(PValue, ValuesWithinARelativeTrillionthCountAsEqual)
{
    const double observed = 0.2;
    EXPECT_TRUE(ls::AtLeastObserved(0.2, observed));
    EXPECT_TRUE(ls::AtLeastObserved(0.2 * (1 - 5e-13), observed));
    EXPECT_FALSE(ls::AtLeastObserved(0.2 * (1 - 5e-12), observed));
    EXPECT_TRUE(ls::AtLeastObserved(-1.0 * (1 + 5e-13), -1.0));
    EXPECT_FALSE(ls::AtLeastObserved(-1.0 * (1 + 5e-12), -1.0));
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(ls::AtLeastObserved(infinity, infinity));
    EXPECT_FALSE(ls::AtLeastObserved(std::nan(""), 1.0));

    // Two entries for one value rounded apart, both in the tail.
    ls::ExactDistribution d;
    d.value = {0.1, 0.2 * (1 - 1e-15), 0.2, 0.3};
    d.prob = {0.5, 0.125, 0.125, 0.25};
    d.count = {4, 1, 1, 2};
    d.total = 8;
    EXPECT_EQ(ls::ExactUpperTail(d, 0.2), 0.5);
    EXPECT_EQ(ls::ExactUpperTail(d, 0.0), 1.0);
    EXPECT_EQ(ls::ExactUpperTail(d, 0.31), 0.0);
}

// Facts of the 3 x 3 tables: 24 of the 1680 sequences reach C's largest
// value 53/270 and 6 reach M's largest, 3/2; C and M are never below 0.
TEST(PValue, UpperTailsOfTheThreeByThreeTables)
{
    const ls::ExactDistribution c = ls::BuildExactDistribution(ls::SequenceC, 3);
    const ls::ExactDistribution m = ls::BuildExactDistribution(ls::SequenceM, 3);
    EXPECT_NEAR(ls::ExactUpperTail(c, 53.0 / 270.0), 24.0 / 1680.0, 1e-15);
    EXPECT_NEAR(ls::ExactUpperTail(m, 1.5), 6.0 / 1680.0, 1e-15);
    EXPECT_NEAR(ls::ExactUpperTail(c, 0.0), 1.0, 1e-12);
    EXPECT_NEAR(ls::ExactUpperTail(m, 0.0), 1.0, 1e-12);
    // The worked example: 54 sequences lie above C = 1/6, and with those at
    // 1/6 itself the tail and P(C <= 1/6) = 271/280 overlap by exactly them.
    const double at = ls::ExactUpperTail(c, 1.0 / 6.0) - 54.0 / 1680.0;
    EXPECT_GT(at, 0.0);
    EXPECT_NEAR(ls::CumulativeAt(c, 1.0 / 6.0) + ls::ExactUpperTail(c, 1.0 / 6.0) - at, 1.0, 1e-12);
}

} // namespace
