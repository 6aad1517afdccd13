/*
 * Checks quantiles and tail probabilities of the F, chi-square and normal distributions against
 * closed forms, printed tables and reference figures. Quantile tests start from a lower-tail
 * probability, while the upper-tail tests start from a statistic and expect the probability above
 * it. Each tolerance follows the precision of its expected value, so a new row must suit the
 * tolerance of its group. The edge cases fix what comes back for zero degrees of freedom, NaN, and
 * statistics just below zero.
 */
#include "core/statistics/distributions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// p is a lower-tail probability. A row with d1 = 2 is held to the tight tolerance, so its expected
// value must come from the closed form and not from a table.
struct QuantileCase {
    double p;
    double d1;
    double d2;
    double expected;
};

// F(2, d2) has the closed-form quantile (d2 / 2)((1 - p)^(-2 / d2) - 1).
double TwoNumeratorF(double p, double d2) { return d2 / 2 * (std::pow(1 - p, -2 / d2) - 1); }

TEST(Distributions, FQuantileLowerTail)
{
    // For F(2, 2) the closed form reduces to p / (1 - p): 0.95 / 0.05 = 19 and 0.25 / 0.75 = 1/3.
    const QuantileCase cases[] = {
        {0.95, 2, 2, 19.0},
        {0.90, 2, 2, 9.0},
        {0.50, 2, 2, 1.0},
        {0.25, 2, 2, 1.0 / 3.0},
        {0.01, 2, 2, 1.0 / 99.0},
        {0.95, 2, 6, TwoNumeratorF(0.95, 6)},
        {0.10, 2, 6, TwoNumeratorF(0.10, 6)},
        {0.99, 2, 12, TwoNumeratorF(0.99, 12)},
        // Printed tables.
        {0.95, 3, 12, 3.4903},
        {0.95, 4, 20, 2.8661},
        {0.95, 5, 20, 2.7109},
        {0.95, 5, 30, 2.5336},
        {0.95, 3, 6, 4.7571},
        {0.05, 3, 6, 1.0 / 8.9406}, // lower tail: 1 / F(0.95; 6, 3)
    };
    for (const auto& c : cases) {
        // Both bounds are relative. For 3.4903 the looser one allows about 0.00035, which covers
        // the rounding of a four-decimal table.
        const double tolerance = c.expected * (c.d1 == 2 ? 1e-9 : 1e-4);
        EXPECT_NEAR(ls::FQuantile(c.p, c.d1, c.d2), c.expected, tolerance)
            << "p=" << c.p << " F(" << c.d1 << "," << c.d2 << ")";
    }
}

TEST(Distributions, ChiSquareQuantileLowerTail)
{
    // Two degrees of freedom: x = -2 ln(1 - p).
    for (double p : {0.01, 0.05, 0.3, 0.5, 0.9, 0.95, 0.99})
        EXPECT_NEAR(ls::ChiSquareQuantile(p, 2), -2 * std::log(1 - p), 1e-10) << p;
    EXPECT_NEAR(ls::ChiSquareQuantile(0.95, 2), -2 * std::log(0.05), 1e-12);
    EXPECT_NEAR(ls::ChiSquareQuantile(0.5, 2), 1.3862943611198906, 1e-12);
    EXPECT_NEAR(ls::ChiSquareQuantile(0.01, 2), 0.020100671707002, 1e-12);
    // One degree of freedom: the square of a normal quantile.
    EXPECT_NEAR(ls::ChiSquareQuantile(0.95, 1), 1.959963984540054 * 1.959963984540054, 1e-10);
    // These figures have ten decimals, so the bound is wider than for the closed forms above.
    EXPECT_NEAR(ls::ChiSquareQuantile(0.95, 5), 11.0704976935, 1e-9);
    EXPECT_NEAR(ls::ChiSquareQuantile(0.05, 5), 1.1454762260, 1e-9);
}

TEST(Distributions, Normal)
{
    EXPECT_NEAR(ls::NormalQuantile(0.025), -1.959963984540054, 1e-12);
    EXPECT_NEAR(ls::NormalQuantile(0.975), 1.959963984540054, 1e-12);
    EXPECT_NEAR(ls::NormalQuantile(0.95), 1.6448536269514722, 1e-12);
    EXPECT_NEAR(ls::NormalQuantile(0.01), -2.3263478740408408, 1e-12);
    EXPECT_NEAR(ls::NormalQuantile(0.5), 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(ls::NormalCdf(0.0), 0.5);
    EXPECT_NEAR(ls::NormalCdf(1.959963984540054), 0.975, 1e-14);
    EXPECT_NEAR(ls::NormalCdf(-1.0), 0.15865525393145705, 1e-14);
    // The round trip ties the quantile to the CDF. An error common to both would cancel here,
    // which is why the fixed figures above are needed too.
    for (double p : {0.01, 0.1, 0.4, 0.9, 0.99})
        EXPECT_NEAR(ls::NormalCdf(ls::NormalQuantile(p)), p, 1e-12) << p;
}

TEST(Distributions, OutsideTheDomainGivesNaNNotAnException)
{
    // A square of size 2 has no error degrees of freedom.
    EXPECT_TRUE(std::isnan(ls::FQuantile(0.95, 1, 0)));
    EXPECT_TRUE(std::isnan(ls::ChiSquareQuantile(0.95, 0)));
}

// Figures from R 4.2 (pf, pchisq and pnorm with lower.tail = FALSE), each
// argument typed with 17 digits.
TEST(Distributions, UpperTailsAgreeWithR)
{
    // The bound scales with the expected value because the tails reach down to 2.75e-89, where a
    // fixed bound of 1e-12 would accept plain zero. Forming a tail as 1 - CDF would also fail
    // there, since the CDF rounds to 1.
    const auto expectRelative = [](double actual, double expected) {
        EXPECT_NEAR(actual, expected, 1e-12 * expected) << "expected " << expected;
    };
    const struct { double x, d1, d2, p; } f[] = {
        {0.59999999999999998, 2, 2, 0.625},
        {19, 2, 2, 0.05000000000000001},
        {238.77000000000001, 2, 2, 0.0041706635525712151},
        {3.5, 3, 6, 0.089599692340097487},
        {0.75, 2, 6, 0.51200000000000023},
        {0.80000000000000004, 3, 12, 0.51740373976077758},
        {2.5299999999999998, 5, 30, 0.050253283573071406},
        {41.200000000000003, 5, 20, 7.3690770768457115e-10},
        {0.01, 4, 12, 0.99977076855981584},
        {1.2, 99, 9702, 0.08671513875400795},
    };
    for (const auto& c : f)
        expectRelative(ls::FUpperTail(c.x, c.d1, c.d2), c.p);
    // With two degrees of freedom the tail is exp(-x / 2), so x = 67.2 gives exp(-33.6), about
    // 2.56e-15.
    const struct { double x, df, p; } chi[] = {
        {7.2000000000000002, 2, 0.027323722447292559},
        {0.02, 2, 0.990049833749168},
        {5.9909999999999997, 2, 0.050011615026579088},
        {11.07, 5, 0.050009618622405487},
        {67.200000000000003, 2, 2.5568509276699837e-15},
        {129.70588235294116, 3, 6.2582920107496161e-28},
        {150, 99, 0.000720445395716963},
    };
    for (const auto& c : chi)
        expectRelative(ls::ChiSquareUpperTail(c.x, c.df), c.p);
    const struct { double z, p; } normal[] = {
        {-3, 0.9986501019683699},
        {-0.5, 0.69146246127401301},
        {0, 0.5},
        {0.5, 0.30853753872598694},
        {1.6448536269514722, 0.050000000000000044},
        {3, 0.0013498980316300946},
        {8.5, 9.4795348222033192e-18},
        {20, 2.7536241186062337e-89},
    };
    for (const auto& c : normal)
        expectRelative(ls::NormalUpperTail(c.z), c.p);

    // A statistic that rounding leaves a hair below zero is at the bottom of
    // its support.
    EXPECT_EQ(ls::FUpperTail(-1e-15, 2, 2), 1.0);
    EXPECT_EQ(ls::ChiSquareUpperTail(-1e-15, 2), 1.0);
    // NaN must stay NaN and not be taken for a value below the support, which would give 1.
    EXPECT_TRUE(std::isnan(ls::FUpperTail(std::nan(""), 2, 2)));
}

} // namespace
