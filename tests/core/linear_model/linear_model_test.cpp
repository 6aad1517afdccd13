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

// A 4 x 4 square of the test layouts without any plot of treatment 1.
testing::FieldCase NoTreatmentOne()
{
    testing::FieldCase c{4, 1, {}, {}};
    const TreatmentLayout layout = FieldSquares(c).front().layout;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (layout.At(i + 1, j + 1) == 1)
                c.lost.push_back({0, i, j});
    return c;
}

TEST(LinearModel, RefusesDataThatLeaveNothingToEstimate)
{
    using testing::FieldCase;
    const FieldBlocking within{}, shared{Blocking::Shared, Blocking::Shared};
    struct Case {
        FieldCase field;
        const char* message;
    };
    const Case cases[] = {
        // Every plot of treatment 1 lost: the treatments cannot be estimated.
        {NoTreatmentOne(), "con estas parcelas perdidas los tratamientos no se pueden estimar"},
        // Three 3 x 3 squares: 10 error degrees of freedom with rows and
        // columns new in each square, 18 with both shared.
        {{3, 3, within, {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {1, 0, 0}, {1, 1, 1}, {1, 2, 2}, {2, 0, 0}, {2, 1, 1}, {2, 2, 2}, {2, 0, 1}}},
         "hay 10 parcelas perdidas y el error admite 9 como mucho (filas propias de cada cuadrado, columnas propias "
         "de cada cuadrado)"},
        {{3, 1, shared, {{0, 0, 0}, {0, 1, 1}}}, "hay 2 parcelas perdidas y el error admite 1 como mucho"},
    };
    for (const Case& c : cases) {
        try {
            FitLinearModel(FieldSquares(c.field), c.field.blocking);
            ADD_FAILURE() << c.message;
        } catch (const ModelRefused& refused) {
            EXPECT_EQ(std::string(refused.what()), c.message);
        }
    }
    // A whole row of the first of two squares lost is fitted without that
    // row, whether rows are new in each square or shared with the other.
    const FieldCase wholeRow{4, 2, within, {{0, 1, 0}, {0, 1, 1}, {0, 1, 2}, {0, 1, 3}}};
    EXPECT_EQ(FitLinearModel(FieldSquares(wholeRow), within).errorDf, 15 - 3);
    EXPECT_EQ(FitLinearModel(FieldSquares(wholeRow), {Blocking::Shared, Blocking::Within}).errorDf, 18 - 4);
}

// A whole row or column lost: fitted with its level dropped, as R does. R
// 4.2, car::Anova(lm(respuesta ~ fila + columna + tratamiento), type = 2)
// on the observed plots and emmeans(fit, "tratamiento"): row 3 lost, rows
// 2.6 on 3 df, columns 15.3666666667, treatments 184.366666667, error
// 212.533333333 on 8 df, means 12.2333333 14.3 13.8333333 20.5666667
// 18.5666667, se 2.6449743; column 1 lost (the first level, which the
// intercept carries), rows 31.6, columns 5.0 on 3 df, treatments 235.1,
// error 170.4, means 12.4333333 14.3 12.6333333 21.2333333 18.9, se
// 2.3683327.
TEST(LinearModel, AWholeLostRowOrColumnIsFittedWithoutItsLevel)
{
    const std::vector<std::vector<double>> y{
        {10, 14, 19, 12, 25}, {16, 11, 13, 24, 18}, {13, 23, 11, 17, 15}, {22, 17, 15, 10, 13}, {18, 12, 24, 14, 11}};
    const std::vector<std::vector<int>> t{
        {1, 3, 5, 2, 4}, {4, 1, 3, 5, 2}, {2, 5, 1, 4, 3}, {5, 4, 2, 3, 1}, {3, 2, 4, 1, 5}};
    struct Case {
        bool row;           // a row lost, else a column
        int index;          // from 1
        int rowsDf, columnsDf;
        double rows, columns, treatments, error;
        std::vector<double> means;
        double se;
    };
    const Case cases[] = {
        {true, 3, 3, 4, 2.6, 15.3666666666667, 184.366666666667, 212.533333333333,
         {12.2333333333333, 14.3, 13.8333333333333, 20.5666666666667, 18.5666666666667}, 2.6449743},
        {false, 1, 4, 3, 31.6, 5.0, 235.1, 170.4, {12.4333333333333, 14.3, 12.6333333333333, 21.2333333333333, 18.9},
         2.3683327},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row ? "row " : "column ") + std::to_string(c.index));
        FieldSquare square{SampleFromRows(y), *TreatmentLayout::FromRows(t).layout, std::vector<bool>(25, false)};
        for (int k = 1; k <= 5; ++k)
            square.lost[static_cast<std::size_t>(c.row ? (c.index - 1) * 5 + (k - 1) : (k - 1) * 5 + (c.index - 1))] =
                true;
        const LinearFit fit = FitLinearModel({square}, {});
        EXPECT_EQ(fit.errorDf, 8);
        EXPECT_EQ(fit.Source(ModelTerm::Rows).df, c.rowsDf);
        EXPECT_EQ(fit.Source(ModelTerm::Columns).df, c.columnsDf);
        ExpectNear(fit.Source(ModelTerm::Rows).ss, c.rows, "rows");
        ExpectNear(fit.Source(ModelTerm::Columns).ss, c.columns, "columns");
        ExpectNear(fit.Source(ModelTerm::Treatments).ss, c.treatments, "treatments");
        ExpectNear(fit.ssError, c.error, "error");
        for (int k = 0; k < 5; ++k) {
            ExpectNear(fit.means[k].mean, c.means[k], "mean");
            EXPECT_NEAR(fit.means[k].se, c.se, 1e-6);
        }
        // The lost plots of a level without any observation have no estimate.
        for (const FittedPlot& plot : fit.plots)
            if (plot.lost) {
                EXPECT_TRUE(std::isnan(plot.fitted));
            }
    }
}

} // namespace
} // namespace ls
