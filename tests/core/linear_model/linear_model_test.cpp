/*
 * Checks FitLinearModel and LeastSquaresComparisons against stored reference figures, against
 * ComputeAnova and TukeyHsd on one complete square, and on data the fit must refuse. FieldSquares
 * turns a field case into squares, the squares are fitted under a blocking, and the pairwise
 * comparisons are then drawn from that fit. Cases and reference fits are paired by index, so both
 * lists must keep the same length and order.
 */
#include "core/linear_model/linear_model.h"

#include "core/statistics/anova.h"
#include "core/statistics/tukey.h"
#include "field_cases.h"
#include "r_reference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ls {
namespace {

using testing::FieldCases;
using testing::FieldSquares;
using testing::ReferenceFits;

// The tolerance is relative: an expected 200 allows an error of 2e-6. An expected zero allows
// none, and a NaN fails because its comparison is false.
void ExpectNear(double actual, double expected, const char* what)
{
    EXPECT_LE(std::fabs(actual - expected), 1e-8 * std::fabs(expected)) << what << ": " << actual << " vs " << expected;
}

TEST(LinearModel, EveryFigureAsRGivesIt)
{
    // Size checks here are ASSERTs because the loops after them index both sides; a mismatch has
    // to end the test before an element past the end is read.
    ASSERT_EQ(FieldCases().size(), ReferenceFits().size());
    for (std::size_t k = 0; k < FieldCases().size(); ++k) {
        SCOPED_TRACE("case " + std::to_string(k));
        const LinearFit fit = FitLinearModel(FieldSquares(FieldCases()[k]), FieldCases()[k].blocking);
        const testing::ReferenceFit& r = ReferenceFits()[k];
        ASSERT_EQ(fit.sources.size(), r.sources.size());
        for (std::size_t s = 0; s < r.sources.size(); ++s) {
            EXPECT_EQ(fit.sources[s].df, r.sources[s][0]);
            ExpectNear(fit.sources[s].ss, r.sources[s][1], "sum of squares");
            ExpectNear(fit.sources[s].f, r.sources[s][2], "F");
            ExpectNear(fit.sources[s].pValue, r.sources[s][3], "p");
        }
        EXPECT_EQ(fit.errorDf, r.errorDf);
        ExpectNear(fit.ssError, r.ssError, "error");
        // Estimates are gathered in the order of fit.plots, so the reference must list its lost
        // plots in that same order.
        std::vector<double> estimates;
        for (const FittedPlot& plot : fit.plots)
            if (plot.lost)
                estimates.push_back(plot.fitted);
        ASSERT_EQ(estimates.size(), r.estimates.size());
        EXPECT_EQ(fit.lost, static_cast<int>(r.estimates.size()));
        for (std::size_t e = 0; e < estimates.size(); ++e)
            ExpectNear(estimates[e], r.estimates[e], "estimate");
        ASSERT_EQ(fit.means.size(), r.means.size());
        for (std::size_t t = 0; t < r.means.size(); ++t) {
            ExpectNear(fit.means[t].mean, r.means[t][0], "mean");
            ExpectNear(fit.means[t].se, r.means[t][1], "standard error");
        }
        // Pairs are matched by position and orientation: swapping a and b would flip the sign of
        // the difference and exchange the limits.
        const std::vector<TukeyComparison> pairs = LeastSquaresComparisons(fit, 0.05);
        ASSERT_EQ(pairs.size(), r.pairs.size());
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

// On one complete square the fit is the classical analysis: the same table,
// residuals that vanish at no plot's expense, and Tukey's figures.
TEST(LinearModel, OneCompleteSquareIsTheClassicalAnalysis)
{
    const std::vector<FieldSquare> squares = FieldSquares({5, 1, {}, {}});
    const FieldSquare& square = squares.front();
    const LinearFit fit = FitLinearModel(squares, {});
    const AnovaTable table = ComputeAnova(square.sample, square.layout);
    const double classical[] = {table.ss.rows, table.ss.columns, table.ss.treatments};
    // Sources 0, 1 and 2 are rows, columns and treatments, the order of the array above. In a
    // single square each has n - 1 = 4 degrees of freedom, so one sourceDf serves all three.
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(fit.sources[s].df, table.sourceDf);
        ExpectNear(fit.sources[s].ss, classical[s], "sum of squares");
    }
    EXPECT_EQ(fit.errorDf, table.errorDf);
    ExpectNear(fit.ssError, table.ss.error, "error");
    ExpectNear(fit.ssTotal, table.ss.total, "total");
    for (int t = 0; t < 5; ++t)
        ExpectNear(fit.means[t].mean, table.treatmentMeans[t], "mean");
    const auto tukey = TukeyHsd(table.treatmentMeans, 5, table.msError, table.errorDf, 0.05);
    const auto kramer = LeastSquaresComparisons(fit, 0.05);
    for (std::size_t p = 0; p < tukey.size(); ++p) {
        ExpectNear(kramer[p].lower, tukey[p].lower, "lower");
        ExpectNear(kramer[p].pAdjusted, tukey[p].pAdjusted, "p adjusted");
    }
    // Every plot of a Latin square has leverage (3n - 2)/n^2.
    for (const FittedPlot& plot : fit.plots)
        ExpectNear(plot.leverage, 13.0 / 25.0, "leverage");
}

TEST(LinearModel, RefusesDataThatLeaveNothingToEstimate)
{
    using testing::FieldCase;
    const FieldBlocking within{}, shared{Blocking::Shared, Blocking::Shared};
    struct Case {
        FieldCase field;
        const char* message;
    };
    // Lost plots are {square, row, column}, counted from 0. At least one error degree of freedom
    // must remain, so the limit is one below that of complete data. Three 3 x 3 squares with their
    // own rows and columns have 26 - 2 squares - 6 rows - 6 columns - 2 treatments = 10, hence 9;
    // a single square has 8 - 2 - 2 - 2 = 2, hence 1.
    const Case cases[] = {
        // A whole row of the first square lost: with rows new in each square
        // that row has nothing left to estimate it.
        {{4, 2, within, {{0, 1, 0}, {0, 1, 1}, {0, 1, 2}, {0, 1, 3}}},
         "con estas parcelas perdidas no se pueden estimar todas las filas y columnas (se perdió una fila o una "
         "columna entera)"},
        // Three 3 x 3 squares: 10 error degrees of freedom with rows and
        // columns new in each square, 18 with both shared.
        {{3, 3, within, {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {1, 0, 0}, {1, 1, 1}, {1, 2, 2}, {2, 0, 0}, {2, 1, 1}, {2, 2, 2}, {2, 0, 1}}},
         "hay 10 parcelas perdidas y el error admite 9 como mucho (filas propias de cada cuadrado, columnas propias "
         "de cada cuadrado)"},
        {{3, 1, shared, {{0, 0, 0}, {0, 1, 1}}}, "hay 2 parcelas perdidas y el error admite 1 como mucho"},
    };
    for (const Case& c : cases) {
        try {
            // A fit that returns normally falls through to the failure below, which names the
            // refusal that was expected.
            FitLinearModel(FieldSquares(c.field), c.field.blocking);
            ADD_FAILURE() << c.message;
        } catch (const ModelRefused& refused) {
            EXPECT_EQ(std::string(refused.what()), c.message);
        }
    }
    // The same rows shared by both squares are still estimated from the other.
    EXPECT_EQ(FitLinearModel(FieldSquares(cases[0].field), {Blocking::Shared, Blocking::Within}).lost, 4);
}

} // namespace
} // namespace ls
