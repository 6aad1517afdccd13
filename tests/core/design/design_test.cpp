/*
 * Checks the random Latin square generator, both through RandomLayout, which takes an order and a
 * seed, and through a DesignGenerator whose state runs on from one draw to the next. Seeded draws
 * are tested for the Latin property, for repeatability and against two stored squares. Statistical
 * tests then look at how the draws spread, with fixed seeds, so their outcome is the same on each
 * run. Only the system seed test has no fixed input.
 */
#include "core/design/design.h"
#include "core/random/runtime_random.h"
#include "core/square/sample.h"


#include <boost/math/distributions/chi_squared.hpp>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace ls {
namespace {

// A layout that exists has passed FromRows; check it independently here.
bool IsLatin(const TreatmentLayout& layout)
{
    const int n = layout.Size();
    for (int a = 1; a <= n; ++a) {
        // Swapping the indices lets one pass collect row a and column a together. A set of n
        // different integers with minimum 1 and maximum n can only be 1..n; the sizes are compared
        // first, so begin and rbegin are never read from an empty set.
        std::set<int> row, column;
        for (int b = 1; b <= n; ++b) {
            row.insert(layout.At(a, b));
            column.insert(layout.At(b, a));
        }
        if (static_cast<int>(row.size()) != n || static_cast<int>(column.size()) != n || *row.begin() != 1 ||
            *row.rbegin() != n || *column.begin() != 1 || *column.rbegin() != n)
            return false;
    }
    return true;
}

TEST(Design, CountsTheReducedSquaresOfEachSmallOrder)
{
    EXPECT_EQ(ReducedSquareCount(3), 1u);
    EXPECT_EQ(ReducedSquareCount(4), 4u);
    EXPECT_EQ(ReducedSquareCount(5), 56u);
    EXPECT_EQ(ReducedSquareCount(6), 9408u);
}

TEST(Design, EveryDrawIsLatinAndTheSeedRepeatsIt)
{
    for (int n : {3, 4, 5, 6, 7, 10, 100}) {
        for (std::uint64_t seed : {0ull, 1ull, 20261218ull, 0xFFFFFFFFFFFFFFFFull}) {
            const TreatmentLayout first = RandomLayout(n, seed);
            ASSERT_EQ(first.Size(), n);
            EXPECT_TRUE(IsLatin(first)) << "n " << n << " seed " << seed;
            if (n <= 10) {
                EXPECT_EQ(RandomLayout(n, seed), first) << "n " << n << " seed " << seed;
            }
        }
    }
}

// The plan a seed gives must not change between builds or releases: a
// researcher repeats a plan by its seed. These squares were drawn once.
TEST(Design, AFixedSeedKeepsItsPlan)
{
    // Changing the order or the number of random values taken during a draw can alter these
    // squares, even if the draws stay uniform.
    EXPECT_EQ(RandomLayout(4, 42).Rows(), (std::vector<std::vector<int>>{{3, 4, 2, 1}, {1, 2, 4, 3}, {4, 1, 3, 2}, {2, 3, 1, 4}}));
    EXPECT_EQ(RandomLayout(7, 42).Rows(), (std::vector<std::vector<int>>{{5, 4, 1, 2, 6, 7, 3},
                                                                          {1, 6, 7, 4, 3, 5, 2},
                                                                          {4, 3, 5, 7, 2, 6, 1},
                                                                          {6, 1, 3, 5, 4, 2, 7},
                                                                          {2, 7, 6, 3, 1, 4, 5},
                                                                          {3, 5, 2, 6, 7, 1, 4},
                                                                          {7, 2, 4, 1, 5, 3, 6}}));
}

TEST(Design, SeedsGiveDifferentPlans)
{
    std::set<std::vector<std::vector<int>>> seen;
    for (std::uint64_t seed = 1; seed <= 20; ++seed)
        seen.insert(RandomLayout(6, seed).Rows());
    // At least 16 of the 20 squares must differ, so a few coincidences are tolerated.
    EXPECT_GT(seen.size(), 15u);
}

// 100,000 draws spread over all n! (n-1)! * reduced squares as a uniform law
// would: the chi-square goodness-of-fit test must not reject at 0.001.
TEST(Design, SmallOrdersAreDrawnUniformly)
{
    struct Case {
        int n;
        std::size_t squares;
    };
    // The totals follow from the formula above: 3! * 2! * 1 = 12 and 4! * 3! * 4 = 576.
    for (const Case c : {Case{3, 12}, Case{4, 576}}) {
        DesignGenerator generator(123456789);
        std::map<std::vector<std::vector<int>>, int> counts;
        const int draws = 100000;
        for (int k = 0; k < draws; ++k)
            ++counts[generator.Draw(c.n).Rows()];
        // The map holds only squares that were drawn, so a missing one would add nothing to chi2
        // below; this check has to come first.
        ASSERT_EQ(counts.size(), c.squares) << "n " << c.n;
        const double expected = static_cast<double>(draws) / static_cast<double>(c.squares);
        // Integer division sets the limit: for n = 7 it is 49 / 4 = 12, so at most 11 matches
        // pass, against about 7 expected.
        double chi2 = 0;
        for (const auto& [square, count] : counts)
            chi2 += (count - expected) * (count - expected) / expected;
        // One degree of freedom is lost to the fixed total, leaving 11 and 575.
        const boost::math::chi_squared law(static_cast<double>(c.squares - 1));
        EXPECT_GT(boost::math::cdf(boost::math::complement(law, chi2)), 0.001) << "n " << c.n << " chi2 " << chi2;
    }
}

TEST(Design, TheChainLeavesTheCyclicSquareFarBehind)
{
    for (int n : {7, 10, 100}) {
        const TreatmentLayout drawn = RandomLayout(n, 7);
        ASSERT_TRUE(IsLatin(drawn));
        int same = 0;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                same += drawn.At(i, j) == TreatmentOf(i, j, n);
        // A uniform square agrees with any fixed one in about n cells.
        EXPECT_LT(same, n * n / 4) << "n " << n;
    }
}

TEST(Design, BoundedDrawsStayInRangeAndReachEveryValue)
{
    DesignGenerator generator(99);
    std::vector<int> hits(7);
    for (int k = 0; k < 7000; ++k) {
        const std::uint64_t value = generator.Below(7);
        ASSERT_LT(value, 7u);
        ++hits[value];
    }
    // Each value is expected 1000 times with a standard deviation near 29, so 800 lies almost
    // seven deviations below.
    for (int h : hits)
        EXPECT_GT(h, 800);
    EXPECT_EQ(generator.Below(1), 0u);
}

TEST(Design, SystemSeedsDiffer)
{
    EXPECT_NE(SeedFromSystem(), SeedFromSystem());
}

} // namespace
} // namespace ls
