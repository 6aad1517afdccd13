/*
 * Checks the cyclic layout, the ranks and the Bennett statistic through functions that take the
 * size n instead of a layout object. Values go from SampleFromRows into RankOf, which ranks a cell
 * over the whole square, then into TreatmentRankSum, which adds the ranks of one treatment, and
 * last into BennettStatistic. Indexes of cells and treatments start at 1, and tied values take the
 * highest of the places they fill.
 */
#include "core/format.h"
#include "core/sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

using ls::SampleFromRows;

// Treatment t holds t*3-2 .. t*3, so the ranks equal the values.
ls::LatinSquareSample WorkedExample() { return SampleFromRows({{1, 4, 7}, {5, 8, 2}, {9, 3, 6}}); }

ls::LatinSquareSample Constant(int n, double value)
{
    return SampleFromRows(std::vector<std::vector<double>>(n, std::vector<double>(n, value)));
}

TEST(TreatmentOf, CyclicLayout)
{
    for (int n = 3; n <= 6; ++n) {
        EXPECT_EQ(ls::TreatmentOf(1, 1, n), 1);
        EXPECT_EQ(ls::TreatmentOf(1, n, n), n);
        // The treatment number wraps here: (i + j - 2) mod n + 1 is n mod n + 1 = 1 for row 2,
        // column n.
        EXPECT_EQ(ls::TreatmentOf(2, n, n), 1);
        for (int i = 1; i <= n; ++i) {
            std::vector<int> inRow, inColumn;
            for (int j = 1; j <= n; ++j) {
                EXPECT_EQ(ls::TreatmentOf(i, j, n), ls::TreatmentOf(j, i, n)) << i << "," << j << " n=" << n;
                inRow.push_back(ls::TreatmentOf(i, j, n));
                inColumn.push_back(ls::TreatmentOf(j, i, n));
            }
            std::sort(inRow.begin(), inRow.end());
            std::sort(inColumn.begin(), inColumn.end());
            // Sorted, a row or column equals 1..n only if it holds each treatment exactly once.
            std::vector<int> all(n);
            std::iota(all.begin(), all.end(), 1);
            EXPECT_EQ(inRow, all) << "row " << i << " n=" << n;
            EXPECT_EQ(inColumn, all) << "column " << i << " n=" << n;
        }
    }
    const int fourByFour[4][4] = {{1, 2, 3, 4}, {2, 3, 4, 1}, {3, 4, 1, 2}, {4, 1, 2, 3}};
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            EXPECT_EQ(ls::TreatmentOf(i, j, 4), fourByFour[i - 1][j - 1]);
}

TEST(RankOf, DistinctValuesArePermutation)
{
    // 16 distinct values in no particular order.
    const auto sample = SampleFromRows({{3.5, -1, 12, 7}, {0.25, 9, 2, 15}, {11, 4, -3, 8}, {6, 13, 1, 10}});
    std::vector<int> ranks;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            ranks.push_back(ls::RankOf(sample, i, j, 4));
    std::sort(ranks.begin(), ranks.end());
    std::vector<int> expected(16);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(ranks, expected);
    EXPECT_EQ(ls::RankOf(sample, 3, 3, 4), 1);  // -3
    EXPECT_EQ(ls::RankOf(sample, 2, 4, 4), 16); // 15

    // Without ties the ranks are 1..16 and the treatments divide the 16 cells among them, so their
    // sums add up to 136.
    int total = 0;
    for (int t = 1; t <= 4; ++t)
        total += ls::TreatmentRankSum(sample, t, 4);
    EXPECT_EQ(total, 16 * 17 / 2);
}

TEST(RankOf, TiesShareHighestRank)
{
    const auto sample = SampleFromRows({{2, 1, 5}, {1, 7, 5}, {5, 3, 9}});
    // In order the values are 1 1 2 3 5 5 5 7 9. A rank counts the cells not above the value, so
    // both 1s get 2 and the three 5s get 7.
    const int expected[3][3] = {{3, 2, 7}, {2, 8, 7}, {7, 4, 9}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(ls::RankOf(sample, i, j, 3), expected[i - 1][j - 1]) << i << "," << j;

    for (int n = 3; n <= 6; ++n) {
        const auto equal = Constant(n, 4.5);
        EXPECT_EQ(ls::RankOf(equal, 1, 1, n), n * n);
        EXPECT_EQ(ls::RankOf(equal, n, n, n), n * n);
        // Each treatment has n cells of rank n * n, which makes 27 for n = 3.
        for (int t = 1; t <= n; ++t)
            EXPECT_EQ(ls::TreatmentRankSum(equal, t, n), n * n * n);
    }
}

TEST(RankOf, CellsOutsideTheTableReadZero)
{
    // A 2 x 2 table read as a square of 3: the five missing cells hold 0.
    ls::LatinSquareSample sample(3, ls::Matrix(2, 2));
    sample.SetY(1, 1, 1.0);
    sample.SetY(1, 2, 2.0);
    sample.SetY(2, 1, -1.0);
    sample.SetY(2, 2, 3.0);
    // In order: -1, five zeros, 1, 2, 3. The zeros fill places 2 to 6 and take 6, which leaves 9
    // for the 3.
    EXPECT_EQ(ls::RankOf(sample, 2, 1, 3), 1);
    EXPECT_EQ(ls::RankOf(sample, 3, 3, 3), 6);
    EXPECT_EQ(ls::RankOf(sample, 2, 2, 3), 9);
}

TEST(BennettStatistic, WorkedExample)
{
    const auto sample = WorkedExample();
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(ls::RankOf(sample, i, j, 3), static_cast<int>(sample.y(i, j)));
    EXPECT_EQ(ls::TreatmentRankSum(sample, 1, 3), 6);
    EXPECT_EQ(ls::TreatmentRankSum(sample, 2, 3), 15);
    EXPECT_EQ(ls::TreatmentRankSum(sample, 3, 3), 24);

    // The squared rank sums give (36 + 225 + 576) / 3 = 279, and 12 / (9 * 10) * 279 - 3 * 10 =
    // 7.2.
    const double b = ls::BennettStatistic(sample, 3);
    EXPECT_NEAR(b, 7.2, 1e-12);
    EXPECT_EQ(ls::FloatToStr(b, '.'), "7.2");
}

TEST(BennettStatistic, EqualValuesAndEqualRankSums)
{
    for (int n = 3; n <= 6; ++n) {
        const double N = n * n;
        // Each rank sum is n * N, so their squares over n add up to N^3, and the factor 12 / (N (N
        // + 1)) leaves 12 N^2 / (N + 1). For n = 3 that is 97.2 - 30 = 67.2.
        const double expected = 12.0 * N * N / (N + 1) - 3.0 * (N + 1);
        EXPECT_NEAR(ls::BennettStatistic(Constant(n, -2.0), n), expected, 1e-9) << n;
    }
    EXPECT_NEAR(ls::BennettStatistic(Constant(3, 5.0), 3), 67.2, 1e-12);
    EXPECT_NEAR(ls::BennettStatistic(Constant(4, 5.0), 4), 129.70588235294, 1e-9);

    // Rank sums 15, 15, 15.
    EXPECT_NEAR(ls::BennettStatistic(SampleFromRows({{1, 2, 3}, {6, 4, 5}, {8, 9, 7}}), 3), 0.0, 1e-12);
}

} // namespace
