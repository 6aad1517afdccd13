#include "core/statistics/bennett.h"
#include "core/text/format.h"
#include "core/square/layout.h"
#include "../layout_fixtures.h"

#include "../rank_test_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using ls::ReportLines;
using ls::SampleFromRows;

using namespace ls::rank_fixtures;

// The rank of y(i, j) over the whole square, i and j from 1.
int RankAt(const std::vector<int>& ranks, int i, int j, int n) { return ranks[(i - 1) * n + (j - 1)]; }

TEST(WholeSquareRanks, DistinctValuesArePermutation)
{
    // 16 distinct values in no particular order.
    const auto sample = SampleFromRows({{3.5, -1, 12, 7}, {0.25, 9, 2, 15}, {11, 4, -3, 8}, {6, 13, 1, 10}});
    const std::vector<int> ranks = ls::WholeSquareRanks(sample, 4);
    EXPECT_EQ(RankAt(ranks, 3, 3, 4), 1);  // -3
    EXPECT_EQ(RankAt(ranks, 2, 4, 4), 16); // 15
    std::vector<int> sorted = ranks;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(16);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(sorted, expected);

    const std::vector<int> sums = ls::TreatmentRankSums(sample, Cyclic(4));
    ASSERT_EQ(sums.size(), 5u);
    EXPECT_EQ(std::accumulate(sums.begin() + 1, sums.end(), 0), 16 * 17 / 2);
}

TEST(WholeSquareRanks, TiesShareHighestRank)
{
    const auto sample = SampleFromRows({{2, 1, 5}, {1, 7, 5}, {5, 3, 9}});
    EXPECT_EQ(ls::WholeSquareRanks(sample, 3), (std::vector<int>{3, 2, 7, 2, 8, 7, 7, 4, 9}));

    for (int n = 3; n <= 6; ++n) {
        const auto equal = Constant(n, 4.5);
        EXPECT_EQ(ls::WholeSquareRanks(equal, n), std::vector<int>(n * n, n * n));
        const std::vector<int> sums = ls::TreatmentRankSums(equal, Cyclic(n));
        EXPECT_EQ(std::vector<int>(sums.begin() + 1, sums.end()), std::vector<int>(n, n * n * n));
    }
}

// The ranks come from one sort; the definition counts, for every cell, the
// cells not above it. Wide squares full of ties, with -0 beside 0 and
// infinities, must agree with the count, and a NaN (below nothing, with
// nothing below it) ranks 0 and counts for no other cell.
TEST(WholeSquareRanks, AgreeWithTheCountOnWideSquaresWithTies)
{
    std::mt19937 engine(99);
    std::uniform_int_distribution<int> value(-4, 4);
    const double specials[] = {-0.0, std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (const int n : {3, 7, 40}) {
        ls::LatinSquareSample sample(n);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                sample.SetY(i, j, value(engine) * 0.5);
        for (int k = 0; k < 4; ++k)
            sample.SetY(1 + k % n, 1 + (2 * k) % n, specials[k]);
        const std::vector<int> ranks = ls::WholeSquareRanks(sample, n);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                int count = 0;
                for (int a = 1; a <= n; ++a)
                    for (int b = 1; b <= n; ++b)
                        count += sample.y(a, b) <= sample.y(i, j);
                ASSERT_EQ(RankAt(ranks, i, j, n), count) << "n=" << n << " cell " << i << "," << j;
            }
    }
}

TEST(WholeSquareRanks, CellsOutsideTheTableReadZero)
{
    // A 2 x 2 table read as a square of 3: the five missing cells hold 0.
    ls::LatinSquareSample sample(3, ls::Matrix(2, 2));
    sample.SetY(1, 1, 1.0);
    sample.SetY(1, 2, 2.0);
    sample.SetY(2, 1, -1.0);
    sample.SetY(2, 2, 3.0);
    const std::vector<int> ranks = ls::WholeSquareRanks(sample, 3);
    EXPECT_EQ(RankAt(ranks, 2, 1, 3), 1);
    EXPECT_EQ(RankAt(ranks, 3, 3, 3), 6);
    EXPECT_EQ(RankAt(ranks, 2, 2, 3), 9);
}

TEST(BennettStatistic, WorkedExample)
{
    const auto sample = WorkedExample();
    const std::vector<int> ranks = ls::WholeSquareRanks(sample, 3);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(RankAt(ranks, i, j, 3), static_cast<int>(sample.y(i, j)));
    EXPECT_EQ(ls::TreatmentRankSums(sample, Cyclic(3)), (std::vector<int>{0, 6, 15, 24}));

    const double b = ls::BennettStatistic(sample, Cyclic(3));
    EXPECT_NEAR(b, 7.2, 1e-12);
    EXPECT_EQ(ls::FloatToStr(b, '.'), "7.2");
}

TEST(BennettStatistic, EqualValuesAndEqualRankSums)
{
    for (int n = 3; n <= 6; ++n) {
        const double N = n * n;
        const double expected = 12.0 * N * N / (N + 1) - 3.0 * (N + 1);
        EXPECT_NEAR(ls::BennettStatistic(Constant(n, -2.0), Cyclic(n)), expected, 1e-9) << n;
    }
    EXPECT_NEAR(ls::BennettStatistic(Constant(3, 5.0), Cyclic(3)), 67.2, 1e-12);
    EXPECT_NEAR(ls::BennettStatistic(Constant(4, 5.0), Cyclic(4)), 129.70588235294, 1e-9);

    // Rank sums 15, 15, 15.
    EXPECT_NEAR(ls::BennettStatistic(SampleFromRows({{1, 2, 3}, {6, 4, 5}, {8, 9, 7}}), Cyclic(3)), 0.0, 1e-12);
}

TEST(BennettTest, WorkedExampleRejects)
{
    const ReportLines expected = {
        "Prueba de Bennett basada en Rangos",
        "",
        "Estadística de prueba B= 7.2",
        "",
        "Valor Crítico Chi2(2 grados de libertad) = 5.99146454710798",
        "alpha = 0.05",
        "",
        kH0,
        kHa,
        "Según el valor de B, se rechaza H0",
    };
    EXPECT_EQ(ls::BennettTest(WorkedExample(), Cyclic(3), 0.05, '.'), expected);

    const ReportLines comma = ls::BennettTest(WorkedExample(), Cyclic(3), 0.05, ',');
    ASSERT_EQ(comma.size(), 10u);
    EXPECT_EQ(comma[2], "Estadística de prueba B= 7,2");
    EXPECT_EQ(comma[4], "Valor Crítico Chi2(2 grados de libertad) = 5,99146454710798");
    EXPECT_EQ(comma[5], "alpha = 0,05");
}

TEST(BennettTest, DecisionAndCriticalValue)
{
    struct Case {
        ls::LatinSquareSample sample;
        double alpha;
        const char* statistic;
        const char* critical;
        const char* decision;
    };
    const Case cases[] = {
        // Rank sums 15, 15, 15.
        {SampleFromRows({{1, 2, 3}, {6, 4, 5}, {8, 9, 7}}), 0.05, "0", "2 grados de libertad) = 5.99146454710798",
         "acepta"},
        // Every rank is 9.
        {Constant(3, 5.0), 0.05, "67.2", "2 grados de libertad) = 5.99146454710798", "rechaza"},
        {Constant(3, 5.0), 0.01, "67.2", "2 grados de libertad) = 9.21034037197618", "rechaza"},
        {Constant(3, 5.0), 0.99, "67.2", "2 grados de libertad) = 0.0201006717070029", "rechaza"},
        // The median of chi-square with 2 degrees of freedom is 2 ln 2.
        {WorkedExample(), 0.5, "7.2", "2 grados de libertad) = 1.38629436111989", "rechaza"},
        {WorkedExample(), 0.01, "7.2", "2 grados de libertad) = 9.21034037197618", "acepta"},
        {Constant(6, 1.0), 0.05, "309.324324324324", "5 grados de libertad) = 11.0704976935164", "rechaza"},
    };
    for (const auto& c : cases) {
        const ReportLines lines = ls::BennettTest(c.sample, Cyclic(c.sample.n), c.alpha, '.');
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[2], std::string("Estadística de prueba B= ") + c.statistic);
        EXPECT_EQ(lines[4], std::string("Valor Crítico Chi2(") + c.critical) << "n=" << c.sample.n;
        EXPECT_EQ(lines[5], "alpha = " + ls::FloatToStr(c.alpha, '.'));
        EXPECT_EQ(lines[9], std::string("Según el valor de B, se ") + c.decision + " H0")
            << "n=" << c.sample.n << " alpha=" << c.alpha;
    }
}

// With distinct values B is the Kruskal-Wallis statistic of the treatments;
// R's kruskal.test gives 0.72794117647058698 for this square under the
// Klein layout (rank sums counted by hand), and the cyclic layout groups the
// same values otherwise.
TEST(BennettStatistic, FollowsTheLayout)
{
    const auto sample = SampleFromRows(
        {{1.34, 8.47, 7.64, 2.55}, {4.95, 4.49, 6.52, 7.89}, {0.94, 0.28, 8.36, 4.33}, {7.62, 0.02, 4.45, 7.22}});
    const ls::TreatmentLayout klein = ls::testing::LayoutOf(ls::testing::kKleinSquare);
    EXPECT_NEAR(ls::BennettStatistic(sample, klein), 0.72794117647058698, 1e-12);
    EXPECT_EQ(ls::TreatmentRankSums(sample, klein), (std::vector<int>{0, 38, 38, 31, 29}));
    EXPECT_GT(std::fabs(ls::BennettStatistic(sample, Cyclic(4)) - 0.72794117647058698), 0.1);
}

} // namespace
