#include "core/statistics/bennett.h"
#include "core/text/format.h"
#include "core/square/layout.h"
#include "core/text/report_lines.h"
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

// Twice the rank of y(i, j) over the whole square, i and j from 1.
int RankAt(const std::vector<int>& ranks, int i, int j, int n) { return ranks[(i - 1) * n + (j - 1)]; }

std::vector<int> Doubled(std::vector<int> values)
{
    for (int& v : values)
        v *= 2;
    return values;
}

TEST(WholeSquareRanks, DistinctValuesArePermutation)
{
    // 16 distinct values in no particular order.
    const auto sample = SampleFromRows({{3.5, -1, 12, 7}, {0.25, 9, 2, 15}, {11, 4, -3, 8}, {6, 13, 1, 10}});
    const ls::WholeSquareRanking ranking = ls::WholeSquareRanks(sample, 4);
    const std::vector<int>& ranks = ranking.twiceRank;
    EXPECT_EQ(RankAt(ranks, 3, 3, 4), 2);  // -3
    EXPECT_EQ(RankAt(ranks, 2, 4, 4), 32); // 15
    EXPECT_EQ(ranking.tieTerm, 0.0);
    std::vector<int> sorted = ranks;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(16);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(sorted, Doubled(expected));

    const std::vector<int> sums = ls::TwiceTreatmentRankSums(ranking, Cyclic(4));
    ASSERT_EQ(sums.size(), 5u);
    EXPECT_EQ(std::accumulate(sums.begin() + 1, sums.end(), 0), 16 * 17);
}

TEST(WholeSquareRanks, TiesShareTheirMidRank)
{
    // 1, 1 | 2 | 3 | 5, 5, 5 | 7 | 9 at places 1-2, 3, 4, 5-7, 8, 9.
    const auto sample = SampleFromRows({{2, 1, 5}, {1, 7, 5}, {5, 3, 9}});
    const ls::WholeSquareRanking ranking = ls::WholeSquareRanks(sample, 3);
    EXPECT_EQ(ranking.twiceRank, (std::vector<int>{6, 3, 12, 3, 16, 12, 12, 8, 18}));
    EXPECT_EQ(ranking.tieTerm, (8 - 2) + (27 - 3));

    for (int n = 3; n <= 6; ++n) {
        const auto equal = Constant(n, 4.5);
        const ls::WholeSquareRanking same = ls::WholeSquareRanks(equal, n);
        EXPECT_EQ(same.twiceRank, std::vector<int>(n * n, n * n + 1));
        const double N = n * n;
        EXPECT_EQ(same.tieTerm, N * N * N - N);
        const std::vector<int> sums = ls::TwiceTreatmentRankSums(same, Cyclic(n));
        EXPECT_EQ(std::vector<int>(sums.begin() + 1, sums.end()), std::vector<int>(n, n * (n * n + 1)));
    }
}

// The ranks come from one sort; by definition twice a mid-rank is the
// number of cells below plus the number not above plus one. Wide squares
// full of ties, with -0 beside 0 and infinities, must agree with the count,
// and a NaN (below nothing, with nothing below it) ranks 0 and counts for no
// other cell.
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
        const std::vector<int> ranks = ls::WholeSquareRanks(sample, n).twiceRank;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                int below = 0;
                int notAbove = 0;
                for (int a = 1; a <= n; ++a)
                    for (int b = 1; b <= n; ++b) {
                        below += sample.y(a, b) < sample.y(i, j);
                        notAbove += sample.y(a, b) <= sample.y(i, j);
                    }
                const int expected = std::isnan(sample.y(i, j)) ? 0 : below + notAbove + 1;
                ASSERT_EQ(RankAt(ranks, i, j, n), expected) << "n=" << n << " cell " << i << "," << j;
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
    const std::vector<int> ranks = ls::WholeSquareRanks(sample, 3).twiceRank;
    EXPECT_EQ(RankAt(ranks, 2, 1, 3), 2);
    EXPECT_EQ(RankAt(ranks, 3, 3, 3), 2 * 4); // the five zeros share places 2 to 6
    EXPECT_EQ(RankAt(ranks, 2, 2, 3), 2 * 9);
}

TEST(BennettStatistic, WorkedExample)
{
    const auto sample = WorkedExample();
    const ls::WholeSquareRanking ranking = ls::WholeSquareRanks(sample, 3);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(RankAt(ranking.twiceRank, i, j, 3), 2 * static_cast<int>(sample.y(i, j)));
    EXPECT_EQ(ls::TwiceTreatmentRankSums(ranking, Cyclic(3)), Doubled({0, 6, 15, 24}));

    const double b = ls::BennettStatistic(sample, Cyclic(3));
    EXPECT_NEAR(b, 7.2, 1e-12);
    EXPECT_EQ(ls::FloatToStr(b, '.'), "7.2");
}

// B against R's kruskal.test(respuesta ~ tratamiento) on the cyclic layout,
// with and without ties.
TEST(BennettStatistic, EqualsKruskalWallisWithTheTieCorrection)
{
    struct Case {
        ls::LatinSquareSample sample;
        double b;
    };
    const Case cases[] = {
        {SampleFromRows({{2, 1, 5}, {1, 7, 5}, {5, 3, 9}}), 1.7623188405797112},
        {SampleFromRows({{3.1, 2.4, 2.4, 3.0}, {2.8, 3.1, 2.2, 2.4}, {2.4, 2.9, 3.1, 2.8}, {3.0, 2.2, 2.8, 3.3}}),
         0.63068181818181557},
        // Likert scores.
        {SampleFromRows({{3, 1, 4, 2, 5}, {2, 2, 5, 3, 1}, {4, 5, 1, 1, 3}, {1, 3, 2, 5, 4}, {5, 4, 3, 4, 2}}),
         2.8800000000000043},
        // One value apart from the rest.
        {SampleFromRows({{7, 7, 7}, {7, 7, 7}, {7, 7, 8}}), 2.0000000000000044},
        // Each treatment one value: ties only within the treatments.
        {SampleFromRows({{10, 20, 30, 40}, {20, 30, 40, 10}, {30, 40, 10, 20}, {40, 10, 20, 30}}), 15.000000000000007},
        // Without ties.
        {WorkedExample(), 7.2},
        {SampleFromRows({{1, 2, 3}, {6, 4, 5}, {8, 9, 7}}), 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ls::BennettStatistic(c.sample, Cyclic(c.sample.n)), c.b, 1e-9 * std::max(1.0, c.b))
            << "n=" << c.sample.n << " y(1,1)=" << c.sample.y(1, 1);
}

// Where every observation is equal there is nothing to rank: B is undefined
// and the test accepts, saying why.
TEST(BennettTest, AllObservationsEqualLeaveBUndefined)
{
    for (int n = 3; n <= 6; ++n) {
        EXPECT_TRUE(std::isnan(ls::BennettStatistic(Constant(n, -2.0), Cyclic(n)))) << n;
        const ReportLines lines = ls::BennettTest(Constant(n, 5.0), Cyclic(n), 0.99, '.');
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[2], "Estadística de prueba B no definida: todas las observaciones son iguales");
        EXPECT_EQ(lines[9], "Según el valor de B, se acepta H0");
    }
}

// Scores 1 to 5 drawn independently of the treatments: with mid-ranks and
// the tie correction the test holds its level (with the highest ranks and
// no correction it rejected nearly every square).
TEST(BennettTest, HoldsItsLevelOnTiedScores)
{
    constexpr int kSquares = 400;
    std::mt19937 engine(2024);
    std::uniform_int_distribution<int> score(1, 5);
    int rejected = 0;
    for (int k = 0; k < kSquares; ++k) {
        ls::LatinSquareSample sample(5);
        for (int i = 1; i <= 5; ++i)
            for (int j = 1; j <= 5; ++j)
                sample.SetY(i, j, score(engine));
        rejected += ls::BennettVerdict(sample, Cyclic(5), 0.05).reject;
    }
    EXPECT_LE(rejected, kSquares * 9 / 100);
    EXPECT_GE(rejected, kSquares * 1 / 100);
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
        // The median of chi-square with 2 degrees of freedom is 2 ln 2.
        {WorkedExample(), 0.5, "7.2", "2 grados de libertad) = 1.38629436111989", "rechaza"},
        {WorkedExample(), 0.01, "7.2", "2 grados de libertad) = 9.21034037197618", "acepta"},
        {SampleFromRows({{10, 20, 30, 40}, {20, 30, 40, 10}, {30, 40, 10, 20}, {40, 10, 20, 30}}), 0.05, "15",
         "3 grados de libertad) = 7.81472790325118", "rechaza"},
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
    EXPECT_EQ(ls::TwiceTreatmentRankSums(ls::WholeSquareRanks(sample, 4), klein), Doubled({0, 38, 38, 31, 29}));
    EXPECT_GT(std::fabs(ls::BennettStatistic(sample, Cyclic(4)) - 0.72794117647058698), 0.1);
}

} // namespace
