/*
 * Checks a rank-based test for Latin squares at three levels: the combined ranks of the cells, the
 * statistic Z, and the report compared line by line. Samples come from the shared rank fixtures or
 * from literal rows, and treatments follow the cyclic layout. Report positions matter, because a
 * sample with T = 0 gets one more line than the others, which shifts the lines after it.
 */
#include "core/statistics/distributions.h"
#include "core/text/format.h"
#include "core/square/layout.h"
#include "core/statistics/zimmerman.h"
#include "core/text/report_lines.h"

#include "../rank_test_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using ls::ReportLines;
using ls::SampleFromRows;

using namespace ls::rank_fixtures;

// The expected figures are twice the sum of both ranks, which keeps mid-ranks integral: the first
// tied cell has row rank 1.5 and column rank 1, so 2 * (1.5 + 1) = 5.
TEST(RowColumnRanks, WorkedExampleAndTies)
{
    // Twice the row rank plus the column rank.
    EXPECT_EQ(ls::RowColumnRanks(WorkedExample(), 3), (std::vector<int>{4, 8, 12, 8, 12, 4, 12, 4, 8}));

    // Row mid-ranks 1.5 1.5 3 / 1.5 1.5 3 / 2 2 2; the columns are distinct,
    // ranks 1 2 3.
    EXPECT_EQ(ls::RowColumnRanks(SampleFromRows({{5, 5, 7}, {6, 6, 8}, {9, 9, 9}}), 3),
              (std::vector<int>{5, 5, 8, 7, 7, 10, 10, 10, 10}));
}

TEST(ZimmermanTest, WorkedExampleAccepts)
{
    const ReportLines expected = {
        "Prueba de Zimmerman basada en Rangos",
        "",
        "Valor T = 0.333333333333333",
        "",
        kH0,
        kHa,
        "Estadística Z = 0.75",
        "Valor Crítico F(2,6) = 5.14325284978472",
        "alpha = 0.05",
        "",
        "Según el valor de Z, se acepta H0",
    };
    EXPECT_EQ(ls::ZimmermanTest(WorkedExample(), Cyclic(3), 0.05, '.'), expected);
    // For n = 3 the bound n / (n + 1) is also 0.75, so this sample has the largest Z its size
    // allows and still stays far below the 5.14 critical value.
    EXPECT_NEAR(ls::ZimmermanStatistic(WorkedExample(), Cyclic(3)), 0.75, 1e-15);

    // The separator changes the decimals but not the comma between the degrees of freedom in
    // F(2,6).
    const ReportLines comma = ls::ZimmermanTest(WorkedExample(), Cyclic(3), 0.05, ',');
    ASSERT_EQ(comma.size(), 11u);
    EXPECT_EQ(comma[2], "Valor T = 0,333333333333333");
    EXPECT_EQ(comma[6], "Estadística Z = 0,75");
    EXPECT_EQ(comma[7], "Valor Crítico F(2,6) = 5,14325284978472");
    EXPECT_EQ(comma[8], "alpha = 0,05");
}

// The quantile is taken at 1 - alpha, so raising alpha to 0.9 lowers it from 5.14 to 0.107 while Z
// stays at 0.75.
TEST(ZimmermanTest, RejectsOnlyWhenTheQuantileFallsBelowZ)
{
    // F(0.1; 2, 6) is about 0.107, below Z = 0.75.
    const ReportLines lines = ls::ZimmermanTest(WorkedExample(), Cyclic(3), 0.9, '.');
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[7], "Valor Crítico F(2,6) = 0.107232505953859");
    EXPECT_EQ(lines[10], "Según el valor de Z, se rechaza H0");

    const ReportLines six = ls::ZimmermanTest(WorkedExample(), Cyclic(3), 0.05, '.');
    EXPECT_EQ(six[10], "Según el valor de Z, se acepta H0");
}

TEST(ZimmermanTest, NoTreatmentEffectReportsTZero)
{
    // This line directly follows the T value and is absent from the other reports, hence 12 lines
    // here against 11 above.
    const char* const kTZero = "T=0 ==> Se acepta la hípótesis.";
    // Rows only: A = 0 and B > 0. All equal: A = B = 0.
    const ls::LatinSquareSample cases[] = {
        SampleFromRows({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}),
        Constant(3, 5.0),
    };
    for (const auto& sample : cases) {
        const ReportLines expected = {
            "Prueba de Zimmerman basada en Rangos",
            "",
            "Valor T = 0",
            kTZero,
            "",
            kH0,
            kHa,
            "Estadística Z = 0",
            "Valor Crítico F(2,6) = 5.14325284978472",
            "alpha = 0.05",
            "",
            "Según el valor de Z, se acepta H0",
        };
        EXPECT_EQ(ls::ZimmermanTest(sample, Cyclic(3), 0.05, '.'), expected);
    }

    // Even where the quantile is tiny, T = 0 accepts. The level is 1 - alpha
    // as a double, a hair above 0.01.
    for (int n = 3; n <= 6; ++n) {
        const double z = ls::ZimmermanStatistic(Constant(n, 2.5), Cyclic(n));
        EXPECT_EQ(z, 0.0) << n;
        const ReportLines lines = ls::ZimmermanTest(Constant(n, 2.5), Cyclic(n), 0.99, '.');
        ASSERT_EQ(lines.size(), 12u);
        EXPECT_EQ(lines[3], kTZero);
        EXPECT_EQ(lines[8], "Valor Crítico F(" + std::to_string(n - 1) + "," + std::to_string(n * (n - 1)) + ") = "
                                + ls::FloatToStr(ls::FQuantile(1.0 - 0.99, n - 1, n * (n - 1)), '.'));
        EXPECT_EQ(lines[11], "Según el valor de Z, se acepta H0");
    }
}

TEST(ZimmermanStatistic, NeverExceedsItsBound)
{
    std::mt19937 engine(12345);
    std::uniform_int_distribution<int> value(0, 9); // small range: many ties
    for (int n = 3; n <= 6; ++n) {
        // The bound grows with n, from 3/4 at n = 3 to 6/7 at n = 6.
        const double bound = static_cast<double>(n) / (n + 1);
        for (int trial = 0; trial < 200; ++trial) {
            ls::LatinSquareSample sample(n);
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j)
                    sample.SetY(i, j, value(engine));
            const double z = ls::ZimmermanStatistic(sample, Cyclic(n));
            ASSERT_FALSE(std::isnan(z));
            EXPECT_GE(z, 0.0);
            // The small allowance is for rounding, since Z can reach the bound itself, as the
            // worked example does.
            EXPECT_LE(z, bound + 1e-12) << "n=" << n;
        }
    }
}

} // namespace
