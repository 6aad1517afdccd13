// The whole analysis of variance — the classical table or the least-squares
// fit, the randomization p-value, Tukey's comparisons, the summary and the
// diagnostics — does not depend on the scale of the data: multiplied by
// 10^k for |k| up to 300 every figure that has no unit stays to 1e-9 and
// every verdict stays as it was (overflow beyond 10^154 and underflow below
// 10^-154 once made an exact 0 of the error and a rejection "with alpha =
// 0" of it).

#include "core/analysis/field_evidence.h"
#include "core/design/design.h"
#include "core/pipeline/analysis_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ls {
namespace {

// The difference is taken over the larger magnitude, so neither argument is the reference: 2
// against 3 gives 1/3 either way round. If just one of the two is NaN the result is NaN, which
// fails every EXPECT_LE, so a figure defined at one scale and undefined at another is caught.
double Relative(double a, double b)
{
    // Equal values leave early because 0 against 0 would divide 0 by 0, and two equal infinities
    // would subtract to NaN. Two NaNs count as agreement: a figure may be undefined as long as it
    // is so at both scales.
    if (a == b || (std::isnan(a) && std::isnan(b)))
        return 0.0;
    return std::fabs(a - b) / std::max(std::fabs(a), std::fabs(b));
}

struct Case {
    const char* name;
    AnalysisRequest request;
};

// One case has its data in the request's sample, the others in its field squares with lost plots,
// so both ways of giving data to Analyse are covered.
std::vector<Case> Cases()
{
    const auto request = [](int n) {
        AnalysisRequest r;
        r.test = TestKind::Anova;
        r.pValues = true;
        r.summary = true;
        for (int t = 1; t <= n; ++t)
            r.labels.push_back(std::to_string(t));
        return r;
    };
    std::vector<Case> cases;
    {
        Case c{"one complete 5 x 5", request(5)};
        c.request.sample = SampleFromRows(
            {{4, 6, 11, 13, 15}, {8, 10, 12, 15, 4}, {9, 14, 16, 5, 6}, {13, 16, 3, 8, 11}, {17, 3, 7, 9, 13}});
        c.request.layout = TreatmentLayout::Cyclic(5);
        cases.push_back(c);
    }
    // The lost plots are numbered from 0 row by row, running on from one square to the next. With
    // n = 3, plot 14 is in square 14 / 9 = 1 at plot 14 % 9 = 5, which is row 5 / 3 + 1 = 2,
    // column 14 % 3 + 1 = 3.
    const auto field = [&](const char* name, int n, int count, std::vector<int> lost) {
        Case c{name, request(n)};
        for (int s = 0; s < count; ++s) {
            FieldSquare square{LatinSquareSample(n), RandomLayout(n, 11 + s), std::vector<bool>(n * n, false)};
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j)
                    square.sample.SetY(i, j, 20.0 + 1.5 * square.layout.At(i, j) + 0.3 * i - 0.2 * j +
                                                 2.0 * std::sin(1.7 * (s * n * n + i * n + j)));
            c.request.field.push_back(square);
        }
        for (const int a : lost) {
            FieldSquare& square = c.request.field[a / (n * n)];
            square.lost[a % (n * n)] = true;
            square.sample.SetY(a % (n * n) / n + 1, a % n + 1, 0.0);
        }
        // The request's own sample and layout repeat the first square, so this must come after the
        // lost plots are zeroed for the two to agree.
        c.request.sample = c.request.field.front().sample;
        c.request.layout = c.request.field.front().layout;
        cases.push_back(c);
    };
    field("a 4 x 4 with a lost plot", 4, 1, {6});
    field("two 3 x 3 with two lost plots", 3, 2, {1, 14});
    return cases;
}

// The request is taken by value, so the caller's unscaled data stay intact for the next power of
// ten.
AnalysisRequest Scaled(AnalysisRequest r, int k)
{
    // Even at k = 300 the scaled data, some tens times 1e300, are finite doubles; it is their
    // squares that leave the range.
    const double factor = std::pow(10.0, k);
    const auto scale = [factor](LatinSquareSample& sample) {
        for (int i = 1; i <= sample.n; ++i)
            for (int j = 1; j <= sample.n; ++j)
                sample.SetY(i, j, sample.y(i, j) * factor);
    };
    // Both copies of the data are scaled so that they stay in step. For the complete square the
    // field is empty and the loop below does nothing.
    scale(r.sample);
    for (FieldSquare& square : r.field)
        scale(square.sample);
    return r;
}

TEST(AnalysisScale, NoPowerOfTenChangesAFigureWithoutUnitsOrAVerdict)
{
    for (const Case& c : Cases()) {
        const AnalysisResult reference = Analyse(c.request);
        ASSERT_FALSE(reference.refusal) << c.name;
        ASSERT_TRUE(reference.figures) << c.name;
        // Each exponent takes the squares out of the normal range of a double: 1e160 squared would
        // be 1e320, above the largest of about 1.8e308, and 1e-200 squared would be 0.
        for (const int k : {-300, -200, -160, 160, 200, 300}) {
            SCOPED_TRACE(std::string(c.name) + " times 1e" + std::to_string(k));
            const AnalysisResult result = Analyse(Scaled(c.request, k));
            ASSERT_FALSE(result.refusal);
            const TestEvidence& e = result.evidence;
            const TestEvidence& r = reference.evidence;
            EXPECT_EQ(e.reject, r.reject);
            EXPECT_LE(Relative(e.statistic, r.statistic), 1e-9) << e.statistic << " vs " << r.statistic;
            EXPECT_LE(Relative(e.pValue, r.pValue), 1e-9) << e.pValue << " vs " << r.pValue;
            ASSERT_TRUE(e.randomization && r.randomization);
            // Held to exact equality, with no allowance for rounding, unlike the statistic and the
            // p-value above.
            EXPECT_EQ(e.randomization->pValue, r.randomization->pValue);
            ASSERT_EQ(e.comparisons.size(), r.comparisons.size());
            for (std::size_t p = 0; p < r.comparisons.size(); ++p) {
                EXPECT_LE(Relative(e.comparisons[p].pAdjusted, r.comparisons[p].pAdjusted), 1e-9);
                // A confidence limit carries the data's unit, so it is divided by the same power
                // of ten first: a limit of -3e200 at k = 200 is compared as -3.
                EXPECT_LE(Relative(e.comparisons[p].lower / std::pow(10.0, k), r.comparisons[p].lower), 1e-9);
            }
            const AnovaSummary& s = result.figures->summary;
            const AnovaSummary& t = reference.figures->summary;
            // Naming std::pair in the first element fixes the type of the list; the other braces
            // convert to it. The root mean square error alone has a unit here and is scaled back
            // before the comparison.
            for (const auto& [x, y] : {std::pair{s.rSquared, t.rSquared}, {s.etaSquaredPartial, t.etaSquaredPartial},
                                       {s.omegaSquared, t.omegaSquared}, {s.cvPercent, t.cvPercent},
                                       {s.efficiency.rowsAsBlocks, t.efficiency.rowsAsBlocks},
                                       {s.efficiency.completelyRandomized, t.efficiency.completelyRandomized},
                                       {s.rootMse / std::pow(10.0, k), t.rootMse}})
                EXPECT_LE(Relative(x, y), 1e-9) << x << " vs " << y;
            const Diagnostics& d = result.figures->diagnostics;
            const Diagnostics& f = reference.figures->diagnostics;
            for (const auto& [x, y] : {std::pair{d.shapiroWilk.w, f.shapiroWilk.w},
                                       {d.shapiroWilk.pValue, f.shapiroWilk.pValue},
                                       {d.nonadditivity.f, f.nonadditivity.f},
                                       {d.nonadditivity.pValue, f.nonadditivity.pValue},
                                       {d.brownForsythe.f, f.brownForsythe.f},
                                       {d.brownForsythe.pValue, f.brownForsythe.pValue}})
                EXPECT_LE(Relative(x, y), 1e-9) << x << " vs " << y;
            ASSERT_EQ(d.plots.size(), f.plots.size());
            // The tolerance is absolute because a standardized residual can lie near 0, where
            // rounding alone makes a large relative difference: 1e-12 against 3e-12 differ by 2/3
            // relatively but by only 2e-12.
            for (std::size_t p = 0; p < f.plots.size(); ++p)
                EXPECT_NEAR(d.plots[p].standardized, f.plots[p].standardized, 1e-9);
        }
    }
}

// Field data without an error variance are judged as one complete square
// is: treatments that explain everything reject (p = 0), treatments that do
// not differ leave nothing to test and accept (p = 1), at any scale and far
// from zero alike — never a rejection for an F that cannot be computed.
TEST(AnalysisScale, FieldDataWithoutAnErrorVarianceAreJudgedAsOneSquare)
{
    // The verdict expected follows the treatment step: reject when it is not 0. Near 1e9
    // neighbouring doubles lie about 1.2e-7 apart, so rounding leaves residuals there, yet a step
    // of 0.3 stands far above them.
    const struct {
        double offset, treatmentStep;
        bool reject;
    } cases[] = {
        {0.0, 0.0, false}, {0.0, 0.75, true}, {1e9, 0.0, false}, {1e9, 0.3, true},
    };
    for (const auto& c : cases)
        for (const int k : {0, -200, 200}) {
            SCOPED_TRACE("offset " + std::to_string(c.offset) + ", step " + std::to_string(c.treatmentStep) +
                         ", times 1e" + std::to_string(k));
            std::vector<FieldSquare> squares;
            for (int s = 0; s < 2; ++s) {
                FieldSquare square{LatinSquareSample(4), RandomLayout(4, 3 + s), std::vector<bool>(16, false)};
                for (int i = 1; i <= 4; ++i)
                    for (int j = 1; j <= 4; ++j)
                        square.sample.SetY(i, j, (c.offset + 0.1 * i + 0.7 * j * j + 0.5 * s +
                                                  c.treatmentStep * square.layout.At(i, j)) *
                                                     std::pow(10.0, k));
                squares.push_back(square);
            }
            // Index 5 of a 4 x 4 is row 5 / 4 + 1 = 2, column 5 % 4 + 1 = 2, the plot zeroed on
            // the next line; the two must be changed together.
            squares[1].lost[5] = true;
            squares[1].sample.SetY(2, 2, 0.0);
            const TestEvidence e = RunFieldTest(TestKind::Anova, squares, {}, {"1", "2", "3", "4"}, 0.05, '.');
            EXPECT_EQ(e.reject, c.reject);
            // The p-value must be exactly 0 or 1, the limiting values set by the verdict, not
            // merely close to them.
            EXPECT_EQ(e.pValue, c.reject ? 0.0 : 1.0);
            // Stops here on an empty report, since back() on an empty vector is undefined.
            ASSERT_FALSE(e.report.empty());
            EXPECT_NE(e.report.back().find(c.reject ? "se rechaza" : "no hay nada que probar"), std::string::npos)
                << e.report.back();
        }
}

} // namespace
} // namespace ls
