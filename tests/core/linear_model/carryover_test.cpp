/*
 * Checks FitCarryoverModel and BalancedForCarryover on cross-over trials whose rows are the
 * periods. The first test fits the shared cases and compares the figures, index by index, with
 * stored references from R, so cases and references must keep the same order. The others need no
 * reference: they build squares directly or through CarryoverSquares and test refusal, balance,
 * degrees of freedom, progress and cancellation. CyclicTrial uses the same observation formula as
 * the shared cases, so its outcome differs from theirs because of the layout and not the kind of
 * data.
 */
#include "core/linear_model/carryover.h"

#include "core/design/williams.h"
#include "core/statistics/tukey.h"
#include "carryover_cases.h"
#include "carryover_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

namespace ls {
namespace {

using testing::CarryoverCases;
using testing::CarryoverReferences;
using testing::CarryoverSquares;

void ExpectNear(double actual, double expected, const char* what)
{
    // The tolerance is relative: an expected 200 allows a difference of 2e-6, while an expected 0
    // allows none. A NaN on either side fails, since comparisons with NaN are false.
    EXPECT_LE(std::fabs(actual - expected), 1e-8 * std::fabs(expected)) << what << ": " << actual << " vs " << expected;
}

TEST(Carryover, EveryFigureAsRGivesIt)
{
    // Both lists are indexed by k below, so a difference in length has to end the test here.
    ASSERT_EQ(CarryoverCases().size(), CarryoverReferences().size());
    for (std::size_t k = 0; k < CarryoverCases().size(); ++k) {
        SCOPED_TRACE("case " + std::to_string(k));
        const LinearFit fit = FitCarryoverModel(CarryoverSquares(CarryoverCases()[k]), Blocking::Shared);
        const testing::CarryoverReference& r = CarryoverReferences()[k];
        EXPECT_TRUE(fit.carryover);
        // Expected of the cases with drop-outs too: lost plots do not take away the balance of the
        // design.
        EXPECT_TRUE(fit.balanced);
        ASSERT_EQ(fit.sources.size(), r.sources.size());
        // A reference row holds degrees of freedom, sum of squares, F and p, in that order; the
        // degrees of freedom must match exactly.
        for (std::size_t s = 0; s < r.sources.size(); ++s) {
            EXPECT_EQ(fit.sources[s].df, r.sources[s][0]);
            ExpectNear(fit.sources[s].ss, r.sources[s][1], "sum of squares");
            ExpectNear(fit.sources[s].f, r.sources[s][2], "F");
            ExpectNear(fit.sources[s].pValue, r.sources[s][3], "p");
        }
        EXPECT_EQ(fit.sources.back().term, ModelTerm::Carryover);
        EXPECT_EQ(fit.errorDf, r.errorDf);
        ExpectNear(fit.ssError, r.ssError, "error");
        std::vector<double> estimates;
        // Estimates are gathered in the order of fit.plots, so the reference must list the lost
        // plots in that same order.
        for (const FittedPlot& plot : fit.plots)
            if (plot.lost)
                estimates.push_back(plot.fitted);
        ASSERT_EQ(estimates.size(), r.estimates.size());
        for (std::size_t e = 0; e < estimates.size(); ++e)
            ExpectNear(estimates[e], r.estimates[e], "estimate");
        ASSERT_EQ(fit.means.size(), r.means.size());
        ASSERT_EQ(fit.carryoverEffects.size(), r.carryover.size());
        for (std::size_t t = 0; t < r.means.size(); ++t) {
            ExpectNear(fit.means[t].mean, r.means[t][0], "mean");
            ExpectNear(fit.means[t].se, r.means[t][1], "standard error");
            ExpectNear(fit.carryoverEffects[t].estimate, r.carryover[t][0], "carry-over");
            ExpectNear(fit.carryoverEffects[t].se, r.carryover[t][1], "carry-over standard error");
        }
        ExpectNear(fit.efficiency.direct, r.efficiency[0], "direct efficiency");
        ExpectNear(fit.efficiency.carryover, r.efficiency[1], "carry-over efficiency");
        const std::vector<TukeyComparison> pairs = LeastSquaresComparisons(fit, 0.05);
        ASSERT_EQ(pairs.size(), r.pairs.size());
        // Pairs are matched by position, and a and b are checked as well because swapping them
        // would turn the sign of the difference and its limits.
        for (std::size_t p = 0; p < pairs.size(); ++p) {
            EXPECT_EQ(pairs[p].a, r.pairs[p][0]);
            EXPECT_EQ(pairs[p].b, r.pairs[p][1]);
            ExpectNear(pairs[p].difference, r.pairs[p][2], "difference");
            ExpectNear(pairs[p].lower, r.pairs[p][3], "lower");
            ExpectNear(pairs[p].upper, r.pairs[p][4], "upper");
            ExpectNear(pairs[p].pAdjusted, r.pairs[p][5], "p adjusted");
        }
    }
}

// A cyclic square by the formula of the cases, n x n, one square.
std::vector<FieldSquare> CyclicTrial(int n)
{
    FieldSquare square{LatinSquareSample(n), TreatmentLayout::Cyclic(n), {}};
    // The treatment before (i, j) is the one a row above in the same column. Row 1 has none and
    // passes 0, for which the formula adds no carry-over.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            square.sample.SetY(i, j, testing::CrossoverObservation(0, i, j, square.layout.At(i, j),
                                                                    i > 1 ? square.layout.At(i - 1, j) : 0, n));
    return {square};
}

// In a cyclic square each treatment always follows the same one: at 3 x 3
// the carry-over takes the last degrees of freedom, at 5 x 5 it is
// estimable but with a small share of the information a Williams design
// keeps.
TEST(Carryover, ACyclicSquareIsRefusedOrPoor)
{
    // Nine plots less the mean leave 8 degrees of freedom, and periods, subjects, treatments and
    // carry-over take 2 each: 8 - 4 * 2 = 0 for the error.
    try {
        FitCarryoverModel(CyclicTrial(3), Blocking::Shared);
        ADD_FAILURE() << "the cyclic 3 x 3 was fitted";
    } catch (const CarryoverInestimable& refused) {
        EXPECT_EQ(refused.reason, CarryoverInestimable::Reason::NoErrorLeft);
    }
    const LinearFit cyclic = FitCarryoverModel(CyclicTrial(5), Blocking::Shared);
    EXPECT_FALSE(cyclic.balanced);
    // The same count at 5 x 5 leaves 24 - 16 = 8.
    EXPECT_EQ(cyclic.errorDf, 25 - 1 - 4 * 4);
    EXPECT_GT(cyclic.efficiency.direct, 0.15);
    EXPECT_LT(cyclic.efficiency.direct, 0.17);
    EXPECT_LT(cyclic.efficiency.carryover, cyclic.efficiency.direct);
}

// Balance is that of the squares together: one square of an odd Williams
// design is not balanced, the pair is; an even Williams square is.
TEST(Carryover, BalanceIsThatOfTheWholeDesign)
{
    for (int n = 3; n <= 8; ++n) {
        SCOPED_TRACE("n = " + std::to_string(n));
        std::vector<FieldSquare> squares;
        // The samples get no observations, as balance is a matter of the layouts alone.
        for (const TreatmentLayout& layout : WilliamsSquares(n))
            squares.push_back({LatinSquareSample(n), layout, {}});
        EXPECT_TRUE(BalancedForCarryover(squares));
        if (n % 2 == 1) {
            EXPECT_FALSE(BalancedForCarryover({squares.front()}));
        }
        EXPECT_FALSE(BalancedForCarryover({{LatinSquareSample(n), TreatmentLayout::Cyclic(n), {}}}));
    }
}

// The periods a square's own: nested in the squares, with their own degrees
// of freedom; the same data with shared periods have fewer.
TEST(Carryover, PeriodsOfTheirOwnInEachSquare)
{
    const std::vector<FieldSquare> squares = CarryoverSquares({4, 2, false});
    const LinearFit shared = FitCarryoverModel(squares, Blocking::Shared);
    const LinearFit within = FitCarryoverModel(squares, Blocking::Within);
    // Two squares of 4 periods: shared periods have 4 - 1 = 3 degrees of freedom, nested ones 2 *
    // 3 = 6. The 3 more come out of the error.
    EXPECT_EQ(shared.Source(ModelTerm::Rows).df, 3);
    EXPECT_EQ(within.Source(ModelTerm::Rows).df, 6);
    EXPECT_EQ(within.errorDf, shared.errorDf - 3);
    EXPECT_EQ(within.blocking.rows, Blocking::Within);
}

// A fit tells how far it has come and stops (Cancelled) when asked.
TEST(Carryover, ReportsItsProgressAndStopsWhenAsked)
{
    const std::vector<FieldSquare> squares = CarryoverSquares({4, 2, true});
    std::vector<double> shares;
    Progress progress;
    progress.report = [&shares](double done) { shares.push_back(done); };
    FitCarryoverModel(squares, Blocking::Shared, progress);
    // Three reports or more mean that at least one comes between the first, 0, and the last, 1.
    ASSERT_GE(shares.size(), 3u);
    EXPECT_EQ(shares.front(), 0.0);
    EXPECT_EQ(shares.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    // The flag is up before the fit starts. The same squares were fitted just above, so the
    // exception can only come from the request to stop. Progress holds a pointer to the flag,
    // which must outlive the call.
    std::atomic<bool> stop{true};
    progress.cancel = &stop;
    EXPECT_THROW(FitCarryoverModel(squares, Blocking::Shared, progress), Cancelled);
}

} // namespace
} // namespace ls
