#include "core/linear_model/linear_model.h"

#include "core/linear_model/design_matrix.h"

#include "core/statistics/anova.h"
#include "core/statistics/tukey.h"
#include "field_cases.h"
#include "r_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <random>
#include <string>

namespace ls {
namespace {

using testing::FieldCases;
using testing::FieldSquares;
using testing::ReferenceFits;

void ExpectNear(double actual, double expected, const char* what)
{
    EXPECT_LE(std::fabs(actual - expected), 1e-8 * std::fabs(expected)) << what << ": " << actual << " vs " << expected;
}

TEST(LinearModel, EveryFigureAsRGivesIt)
{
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

// The fit through the structure of the design against one dense QR of the
// whole field, as the fit was formed before, on some hundreds of fields
// drawn at random: every size from 3 to 7, one to four squares, every
// blocking, up to a dozen plots lost anywhere (whole rows and treatments
// among them, now and then, for the refusals). Every figure agrees to 1e-10
// of its size (or of the field's total sum of squares, for figures near 0),
// and a field one refuses the other refuses with the same words.
TEST(LinearModel, TheStructuredFitIsTheDenseFit)
{
    std::mt19937 engine(20270104);
    const FieldBlocking blockings[] = {{Blocking::Within, Blocking::Within},
                                       {Blocking::Within, Blocking::Shared},
                                       {Blocking::Shared, Blocking::Within},
                                       {Blocking::Shared, Blocking::Shared}};
    int fitted = 0, refused = 0;
    for (int draw = 0; draw < 400; ++draw) {
        testing::FieldCase c{3 + static_cast<int>(engine() % 5), 1 + static_cast<int>(engine() % 4),
                             blockings[engine() % 4], {}};
        const int plots = c.squares * c.n * c.n;
        const int lost = static_cast<int>(engine() % 13);
        std::vector<int> order(plots);
        for (int a = 0; a < plots; ++a)
            order[a] = a;
        std::shuffle(order.begin(), order.end(), engine);
        // Every fifth field loses the first row of its first square.
        if (draw % 5 == 0)
            for (int j = 0; j < c.n; ++j)
                c.lost.push_back({0, 0, j});
        for (int k = 0; k < std::min(lost, plots); ++k)
            if (order[k] >= c.n || draw % 5 != 0)
                c.lost.push_back({order[k] / (c.n * c.n), order[k] / c.n % c.n, order[k] % c.n});
        SCOPED_TRACE("draw " + std::to_string(draw) + ": n=" + std::to_string(c.n) + ", " +
                     std::to_string(c.squares) + " squares, " + std::to_string(c.lost.size()) + " lost");
        const std::vector<FieldSquare> squares = FieldSquares(c);
        std::optional<LinearFit> dense, structured;
        std::string denseRefusal, structuredRefusal;
        try {
            dense = linear_model_detail::FitLinearModelDense(squares, c.blocking);
        } catch (const ModelRefused& e) {
            denseRefusal = e.what();
        }
        try {
            structured = FitLinearModel(squares, c.blocking);
        } catch (const ModelRefused& e) {
            structuredRefusal = e.what();
        }
        ASSERT_EQ(structuredRefusal, denseRefusal);
        if (!dense) {
            ++refused;
            continue;
        }
        ++fitted;
        const LinearFit& d = *dense;
        const LinearFit& f = *structured;
        // Both undefined (one error degree of freedom leaves Tukey's
        // quantile undefined) is agreement too.
        const auto close = [](double a, double b, double scale) {
            return (std::isnan(a) && std::isnan(b)) || std::fabs(a - b) <= 1e-10 * (std::fabs(b) + scale);
        };
        const double ss = d.ssTotal;
        ASSERT_EQ(f.sources.size(), d.sources.size());
        for (std::size_t k = 0; k < d.sources.size(); ++k) {
            EXPECT_EQ(f.sources[k].term, d.sources[k].term);
            EXPECT_EQ(f.sources[k].df, d.sources[k].df);
            EXPECT_TRUE(close(f.sources[k].ss, d.sources[k].ss, ss)) << f.sources[k].ss << " vs " << d.sources[k].ss;
            EXPECT_TRUE(close(f.sources[k].f, d.sources[k].f, 0.0)) << f.sources[k].f << " vs " << d.sources[k].f;
            EXPECT_TRUE(close(f.sources[k].pValue, d.sources[k].pValue, 0.0));
        }
        EXPECT_EQ(f.errorDf, d.errorDf);
        EXPECT_EQ(f.totalDf, d.totalDf);
        EXPECT_TRUE(close(f.ssError, d.ssError, 0.0)) << f.ssError << " vs " << d.ssError;
        EXPECT_TRUE(close(f.ssTotal, d.ssTotal, 0.0));
        EXPECT_EQ(f.lost, d.lost);
        ASSERT_EQ(f.plots.size(), d.plots.size());
        for (std::size_t a = 0; a < d.plots.size(); ++a) {
            const FittedPlot& x = f.plots[a];
            const FittedPlot& y = d.plots[a];
            EXPECT_EQ(x.lost, y.lost);
            EXPECT_EQ(x.treatment, y.treatment);
            EXPECT_TRUE(close(x.fitted, y.fitted, 0.0)) << "plot " << a << ": " << x.fitted << " vs " << y.fitted;
            if (!y.lost) {
                EXPECT_TRUE(close(x.residual, y.residual, std::sqrt(ss))) << "plot " << a;
                EXPECT_TRUE(close(x.leverage, y.leverage, 0.0)) << "plot " << a << ": " << x.leverage << " vs "
                                                                << y.leverage;
            }
        }
        for (int t = 0; t < c.n; ++t) {
            EXPECT_TRUE(close(f.means[t].mean, d.means[t].mean, 0.0));
            EXPECT_TRUE(close(f.means[t].se, d.means[t].se, 0.0)) << f.means[t].se << " vs " << d.means[t].se;
            for (int u = 0; u < c.n; ++u)
                EXPECT_TRUE(close(f.MeanCovariance(t + 1, u + 1), d.MeanCovariance(t + 1, u + 1), d.msError));
        }
        const std::vector<TukeyComparison> fp = LeastSquaresComparisons(f, 0.05), dp = LeastSquaresComparisons(d, 0.05);
        ASSERT_EQ(fp.size(), dp.size());
        for (std::size_t k = 0; k < dp.size(); ++k) {
            EXPECT_TRUE(close(fp[k].lower, dp[k].lower, std::sqrt(d.msError)));
            // Studentized-range p-values come from a quadrature whose
            // result moves by some 1e-9 of itself for inputs 1e-15 apart: to
            // 1e-10 as a probability.
            EXPECT_TRUE(close(fp[k].pAdjusted, dp[k].pAdjusted, 1.0))
                << fp[k].pAdjusted << " vs " << dp[k].pAdjusted;
        }
        if (::testing::Test::HasFailure())
            return;
    }
    // Both kinds of field came up.
    EXPECT_GT(fitted, 200);
    EXPECT_GT(refused, 20);
}

// The same field at 10^k for |k| up to 300, with lost plots: every F and p
// of the table, the verdict on an error variance, the effect sizes' sums and
// the comparisons stay to 1e-9 (the products y 10^k themselves are rounded).
// A field additive to the rounding of its own data has no error variance at
// any scale.
TEST(LinearModel, NoScaleOfTheDataChangesAFigureOrAVerdict)
{
    const testing::FieldCase fields[] = {
        {4, 1, {}, {{0, 1, 2}}},
        {3, 3, {Blocking::Shared, Blocking::Within}, {{0, 0, 1}, {2, 1, 2}}},
    };
    const auto relative = [](double a, double b) {
        return a == b ? 0.0 : std::fabs(a - b) / std::max(std::fabs(a), std::fabs(b));
    };
    for (const testing::FieldCase& c : fields)
        for (const bool additive : {false, true}) {
            std::vector<FieldSquare> original = FieldSquares(c);
            if (additive)
                for (int s = 0; s < c.squares; ++s)
                    for (int i = 1; i <= c.n; ++i)
                        for (int j = 1; j <= c.n; ++j)
                            if (!original[s].Lost(i, j))
                                original[s].sample.SetY(i, j, 1e9 + 0.1 * i + 0.7 * j * j +
                                                                  0.3 * original[s].layout.At(i, j) + 0.2 * s);
            const LinearFit reference = FitLinearModel(original, c.blocking);
            EXPECT_EQ(reference.errorVariance, !additive);
            for (const int k : {-300, -200, -160, -100, 100, 160, 200, 300}) {
                SCOPED_TRACE("n=" + std::to_string(c.n) + (additive ? " additive" : "") + " times 1e" +
                             std::to_string(k));
                std::vector<FieldSquare> squares = original;
                for (FieldSquare& square : squares)
                    for (int i = 1; i <= c.n; ++i)
                        for (int j = 1; j <= c.n; ++j)
                            square.sample.SetY(i, j, square.sample.y(i, j) * std::pow(10.0, k));
                const LinearFit fit = FitLinearModel(squares, c.blocking);
                ASSERT_EQ(fit.errorVariance, reference.errorVariance);
                if (additive)
                    continue;
                for (std::size_t s = 0; s < fit.sources.size(); ++s) {
                    EXPECT_LE(relative(fit.sources[s].f, reference.sources[s].f), 1e-9);
                    EXPECT_LE(relative(fit.sources[s].pValue, reference.sources[s].pValue), 1e-9);
                }
                EXPECT_LE(relative(fit.unit.ssError / fit.unit.ssTotal, reference.unit.ssError / reference.unit.ssTotal),
                          1e-9);
                EXPECT_LE(relative(fit.unit.ssTreatments / fit.unit.ssTotal,
                                   reference.unit.ssTreatments / reference.unit.ssTotal),
                          1e-9);
                for (int t = 0; t < c.n; ++t)
                    EXPECT_LE(relative(fit.means[t].mean / std::pow(10.0, k), reference.means[t].mean), 1e-9);
                const std::vector<TukeyComparison> pairs = LeastSquaresComparisons(fit, 0.05);
                const std::vector<TukeyComparison> expected = LeastSquaresComparisons(reference, 0.05);
                for (std::size_t p = 0; p < pairs.size(); ++p)
                    EXPECT_LE(relative(pairs[p].pAdjusted, expected[p].pAdjusted), 1e-9);
            }
        }
}

// A fit tells how far it has come, from 0 to 1 and never back, and stops
// (Cancelled) when asked, between its models: a field with thousands of
// lost plots takes seconds.
TEST(LinearModel, ReportsItsProgressAndStopsWhenAsked)
{
    const std::vector<FieldSquare> squares = FieldSquares({4, 2, {}, {{0, 1, 1}, {1, 2, 0}}});
    std::vector<double> shares;
    Progress progress;
    progress.report = [&shares](double done) { shares.push_back(done); };
    const LinearFit fit = FitLinearModel(squares, {}, progress);
    ASSERT_GE(shares.size(), 3u);
    EXPECT_EQ(shares.front(), 0.0);
    EXPECT_EQ(shares.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_EQ(fit.lost, 2);

    std::atomic<bool> stop{true};
    progress.cancel = &stop;
    EXPECT_THROW(FitLinearModel(squares, {}, progress), Cancelled);
}

// A 6 x 6 whose rows and columns differ by hundreds and whose error has a
// standard deviation of `scale`, with the plot in row 2, column 3 lost:
// y = (row + column) + scale * (treatment + noise) as written, the cyclic
// layout. Against R 4.2's summary(aov(y ~ fila + columna + tratamiento))
// on the 35 observed doubles, and against the F of the same doubles in
// rational arithmetic: R's own QR drifts from it by 2e-7 at an SD of 1e-6,
// which its p-value (some ten times as sensitive) turns into 1.5e-6; so the
// p-values of the table are R's pf at the exact F.
TEST(LinearModel, ASmallErrorAmongLargeBlockEffectsWithALostPlot)
{
    const double row[] = {512, 377, 845, 129, 698, 263};
    const double column[] = {140, 930, 455, 701, 286, 612};
    const double treatment[] = {-1.5, 0.5, 1.25, -0.75, 2, -1.5};
    const double noise[6][6] = {{0.61, -1.24, 0.33, 1.07, -0.48, 0.92},  {-0.85, 0.14, 1.62, -0.37, 0.71, -1.09},
                                {1.18, -0.56, -0.23, 0.49, -1.41, 0.27},  {-0.12, 0.98, -0.74, -1.36, 0.55, 0.83},
                                {0.44, -0.91, 1.29, 0.06, -0.67, -0.35},  {-1.02, 0.38, -0.59, 0.88, 1.21, -0.16}};
    const struct {
        double scale, rF, exactF, p;
    } cases[] = {
        {1e-2, 15.724749867969281, 15.724749868014486, 3.5031051098148277e-06},
        {1e-6, 15.72475307283573, 15.724749920732991, 3.5031050229860639e-06},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("error SD " + std::to_string(c.scale));
        FieldSquare square{LatinSquareSample(6), TreatmentLayout::Cyclic(6), std::vector<bool>(36, false)};
        for (int i = 1; i <= 6; ++i)
            for (int j = 1; j <= 6; ++j)
                square.sample.SetY(i, j, (row[i - 1] + column[j - 1]) +
                                             c.scale * (treatment[square.layout.At(i, j) - 1] + noise[i - 1][j - 1]));
        square.lost[1 * 6 + 2] = true;
        square.sample.SetY(2, 3, 0.0);
        const LinearFit fit = FitLinearModel({square}, {});
        ASSERT_TRUE(fit.errorVariance);
        const ModelSource& treatments = fit.Source(ModelTerm::Treatments);
        EXPECT_EQ(fit.errorDf, 19);
        EXPECT_NEAR(treatments.f, c.rF, 1e-6 * c.rF);
        EXPECT_NEAR(treatments.f, c.exactF, 1e-8 * c.exactF);
        EXPECT_NEAR(treatments.pValue, c.p, 1e-7 * c.p);
    }
}

} // namespace
} // namespace ls
