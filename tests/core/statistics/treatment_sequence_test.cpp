#include "core/square/layout.h"
#include "core/random/runtime_random.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"
#include "core/statistics/treatment_sequence.h"

#include "../../generator_position.h"
#include "../rank_test_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace {

using ls::LatinSquareSample;
using ls::rank_fixtures::Constant;
using ls::rank_fixtures::WorkedExample;

// The exchange sort the ordering has to agree with: n^2 - 1 passes over the
// adjacent pairs, swapping only when the first observation is strictly greater.
std::vector<int> ExchangeSortedTreatments(const LatinSquareSample& sample, int n)
{
    ls::WorkArea cells;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i)
            cells.push_back({sample.y(i, j), ls::TreatmentOf(i, j, n)});
    for (std::size_t pass = 1; pass < cells.size(); ++pass)
        for (std::size_t k = 0; k + 1 < cells.size(); ++k)
            if (cells[k].observation > cells[k + 1].observation)
                std::swap(cells[k], cells[k + 1]);
    std::vector<int> treatments;
    for (const auto& cell : cells)
        treatments.push_back(cell.treatment);
    return treatments;
}

std::vector<int> OrderedTreatments(const LatinSquareSample& sample, int n)
{
    ls::WorkArea work;
    ls::OrderTreatments(sample, ls::TreatmentLayout::Cyclic(n), work);
    std::vector<int> treatments;
    for (const auto& cell : work)
        treatments.push_back(cell.treatment);
    return treatments;
}

TEST(OrderTreatments, MatchesTheExchangeSortOnSquaresFullOfTies)
{
    std::mt19937 engine(7);
    for (int n = 3; n <= 6; ++n) {
        for (int round = 0; round < 200; ++round) {
            std::uniform_int_distribution<int> level(0, round % 4 + 1);
            LatinSquareSample sample(n);
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j)
                    sample.SetY(i, j, level(engine) * 0.5);
            ASSERT_EQ(OrderedTreatments(sample, n), ExchangeSortedTreatments(sample, n)) << "n=" << n;
        }
    }
}

TEST(OrderTreatments, EqualObservationsKeepColumnByColumnOrder)
{
    const auto allEqual = Constant(3, 2.0);
    EXPECT_EQ(OrderedTreatments(allEqual, 3), (std::vector<int>{1, 2, 3, 2, 3, 1, 3, 1, 2}));
    EXPECT_EQ(OrderedTreatments(WorkedExample(), 3), (std::vector<int>{1, 1, 1, 2, 2, 2, 3, 3, 3}));

    // A table smaller than n reads as zeros: the missing cells sort first.
    LatinSquareSample shortTable(3, ls::Matrix(2, 2));
    shortTable.values.Set(2, 2, -1.0);
    EXPECT_EQ(OrderedTreatments(shortTable, 3), (std::vector<int>{3, 1, 2, 3, 2, 1, 3, 1, 2}));
}

TEST(SequenceStatistics, WorkedSequences)
{
    struct Case {
        std::vector<int> sequence;
        int n;
        double C;
        double M;
    };
    const Case cases[] = {
        {{1, 1, 1, 2, 2, 2, 3, 3, 3}, 3, 1.0 / 6.0, 1.5},
        {{1, 2, 3, 2, 3, 1, 3, 1, 2}, 3, 0.0, 0.0},
        {{3, 3, 3, 1, 1, 1, 2, 2, 2}, 3, 1.0 / 6.0, 1.5},
        // U = 9, S = 10, 15, 20: C = (50/9) / 90, q = (50/9) / 60, M = 15/49.
        {{1, 2, 1, 3, 2, 1, 3, 2, 3}, 3, 5.0 / 81.0, 15.0 / 49.0},
        {{1, 1, 2, 2}, 2, 1.0 / 12.0, 2.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ls::SequenceC(c.sequence.data(), c.n), c.C);
        EXPECT_DOUBLE_EQ(ls::SequenceM(c.sequence.data(), c.n), c.M);
    }
}

TEST(SequenceStatistics, SingleRunPerTreatmentGivesTheLargestM)
{
    for (int n = 3; n <= 8; ++n) {
        std::vector<int> sequence;
        for (int t = n; t >= 1; --t)
            sequence.insert(sequence.end(), n, t);
        EXPECT_NEAR(ls::SequenceM(sequence.data(), n), n / (n - 1.0), 1e-12) << "n=" << n;
    }
}

// The counting order of the null samples against the ordering of the
// analysed sample: equal draws must keep the column-by-column order in both
// passes (low byte, then high bits), so the draws come from narrow ranges
// (ties in the low byte only, ties in the high bits only) and the full one.
TEST(NullSampleC, EqualsStatisticCOfTheSampleOfTheSameDraws)
{
    std::mt19937 engine(3);
    std::uniform_int_distribution<int> full(0, ls::kRuntimeRandomMax);
    std::uniform_int_distribution<int> few(0, 40);
    std::uniform_int_distribution<int> high(0, ls::kRuntimeRandomMax >> 8);
    const std::function<int()> ranges[] = {
        [&] { return full(engine); },
        [&] { return few(engine); },
        [&] { return (high(engine) << 8) + few(engine) % 2; },
    };
    for (const int n : {2, 3, 4, 7, 16, 30}) {
        ls::NullSampleC statistic(n);
        for (int round = 0; round < 30; ++round) {
            std::vector<int> draws(static_cast<std::size_t>(n) * n);
            for (int& draw : draws)
                draw = ranges[round % 3]();
            LatinSquareSample sample(n);
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j)
                    sample.SetY(i, j, draws[(i - 1) * n + (j - 1)] * 5.0);
            ls::WorkArea work;
            ASSERT_EQ(statistic(draws.data()), ls::StatisticC(sample, ls::TreatmentLayout::Cyclic(n), work))
                << "n=" << n << " round " << round;
        }
    }
}

TEST(NullMomentsC, DrawsFiveThousandSamplesAndGivesAFiniteSpread)
{
    ls::RuntimeRandomGenerator generator;
    const auto moments = ls::NullMomentsC(4, generator);
    EXPECT_TRUE(IntegerGeneratorMovedOnBy(ls::RuntimeRandomGenerator(), generator, 5000u * 16u));
    // Under the null hypothesis C is small and varies: its mean for n = 4 is
    // a few hundredths, its spread of the same order.
    EXPECT_GT(moments.mean, 0.01);
    EXPECT_LT(moments.mean, 0.2);
    EXPECT_GT(moments.sd, 0.01);
    EXPECT_LT(moments.sd, 0.2);
}

} // namespace
