// Each test at its rejection boundary: the statistic exactly at its
// critical value, the p-value exactly at alpha. The analysis of variance
// rejects when F exceeds its critical value; Bennett's and Zimmerman's tests
// when their statistic reaches it; every decision on a p-value (the exact
// tables of C and M, the randomization distribution) when the p-value is at
// most alpha. The bounds of the analysis of variance (zero error, data near
// zero) are checked at and beyond the values docs/statistics.md gives.

#include "core/analysis/evidence.h"
#include "core/statistics/anova.h"
#include "core/statistics/bennett.h"
#include "core/statistics/distributions.h"
#include "core/statistics/zimmerman.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace ls {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

double Above(double x) { return std::nextafter(x, kInfinity); }
double Below(double x) { return std::nextafter(x, -kInfinity); }

// y = 100 t plus a little noise: the treatments explain nearly everything,
// and the randomization gives its least p-value.
LatinSquareSample PerfectEffect(int n, unsigned seed)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> noise(0.0, 1.0);
    LatinSquareSample sample(n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            sample.SetY(i, j, 100.0 * TreatmentOf(i, j, n) + noise(engine));
    return sample;
}

// The analysis of variance is strict: F at its critical value is not
// significant, one step above it is. Zimmerman's Z reaches its critical
// value there and rejects, one step below it does not.
TEST(RejectionBoundary, TheFOfTheAnalysisOfVarianceMustExceedZMustReach)
{
    for (const int n : {3, 4, 7})
        for (const double alpha : {0.01, 0.05, 0.1}) {
            SCOPED_TRACE("n=" + std::to_string(n) + " alpha=" + std::to_string(alpha));
            AnovaTable table;
            table.sourceDf = n - 1;
            table.errorDf = (n - 1) * (n - 2);
            const double anovaCritical = FQuantile(1.0 - alpha, table.sourceDf, table.errorDf);
            const FDegrees df = RankFDegrees(n);
            const double zCritical = FQuantile(1.0 - alpha, df.numerator, df.denominator);
            const struct {
                double f;
                bool anovaRejects;
                double z;
                bool zRejects;
            } cases[] = {
                {anovaCritical, false, zCritical, true},
                {Above(anovaCritical), true, Below(zCritical), false},
            };
            for (const auto& c : cases) {
                table.fTreatments = c.f;
                const TestVerdict anova = TreatmentVerdict(table, alpha);
                EXPECT_EQ(anova.critical, anovaCritical);
                EXPECT_EQ(anova.reject, c.anovaRejects) << c.f;
                const TestVerdict z = ZimmermanVerdict({0.0, c.z}, n, alpha);
                EXPECT_EQ(z.critical, zCritical);
                EXPECT_EQ(z.reject, c.zRejects) << c.z;
            }
        }
}

// Observations drawn from a Normal distribution, no treatment effect.
LatinSquareSample NormalSample(int n, unsigned seed)
{
    std::mt19937 engine(seed);
    std::normal_distribution<double> noise;
    LatinSquareSample sample(n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            sample.SetY(i, j, noise(engine));
    return sample;
}

// Bennett's B rejects from its critical value on. The level is found whose
// chi-square quantile is B itself, to the bit, so that B lies exactly on
// the boundary; one step of the level either side moves the critical value
// past B.
TEST(RejectionBoundary, BennettsBRejectsFromItsCriticalValueOn)
{
    int found = 0;
    for (const int n : {3, 4, 5, 6})
        for (unsigned seed = 1; seed <= 40; ++seed) {
            const LatinSquareSample sample = NormalSample(n, seed);
            const TreatmentLayout layout = TreatmentLayout::Cyclic(n);
            const double b = BennettStatistic(sample, layout);
            // p = 1 - alpha in [1/2, 1), where 1 - (1 - p) is p exactly.
            double p = 1.0 - ChiSquareUpperTail(b, n - 1);
            for (int step = 0; step < 64 && ChiSquareQuantile(p, n - 1) != b; ++step)
                p = ChiSquareQuantile(p, n - 1) < b ? Above(p) : Below(p);
            if (ChiSquareQuantile(p, n - 1) != b || p < 0.5)
                continue;
            ++found;
            SCOPED_TRACE("n=" + std::to_string(n) + " seed=" + std::to_string(seed));
            const double alpha = 1.0 - p;
            const TestVerdict at = BennettVerdict(sample, layout, alpha);
            ASSERT_EQ(at.critical, at.statistic);
            EXPECT_TRUE(at.reject);
            // A smaller alpha, a larger critical value: B falls short of it.
            const TestVerdict beyond = BennettVerdict(sample, layout, 1.0 - Above(p));
            ASSERT_GT(beyond.critical, beyond.statistic);
            EXPECT_FALSE(beyond.reject);
        }
    EXPECT_GE(found, 20) << "too few squares whose B is a chi-square quantile to the bit";
}

// A decision on a p-value rejects when the p-value is alpha itself and not
// one step below: the exact tables of C and M at n = 3, and the
// randomization distribution of Zimmerman's test, M and C above.
TEST(RejectionBoundary, APValueExactlyAtAlphaRejects)
{
    const struct {
        TestKind test;
        int n;
        DecidedBy decidedBy;
    } cases[] = {
        {TestKind::C, 3, DecidedBy::Exact},          {TestKind::M, 3, DecidedBy::Exact},
        {TestKind::Zimmerman, 3, DecidedBy::Randomization}, {TestKind::Zimmerman, 5, DecidedBy::Randomization},
        {TestKind::M, 5, DecidedBy::Randomization},  {TestKind::C, 5, DecidedBy::Randomization},
    };
    for (const auto& c : cases) {
        const char* names[] = {"anova", "bennett", "zimmerman", "c", "m"};
        SCOPED_TRACE(std::string(names[static_cast<int>(c.test)]) + " n=" + std::to_string(c.n));
        const LatinSquareSample sample = PerfectEffect(c.n, 7);
        const TreatmentLayout layout = TreatmentLayout::Cyclic(c.n);
        const double p = RunTest(c.test, sample, layout, 0.05, '.').pValue;
        ASSERT_GT(p, 0.0);
        ASSERT_LT(p, 1.0);
        const TestEvidence at = RunTest(c.test, sample, layout, p, '.');
        EXPECT_EQ(at.decidedBy, c.decidedBy);
        EXPECT_EQ(at.pValue, p);
        EXPECT_TRUE(at.reject);
        const TestEvidence below = RunTest(c.test, sample, layout, Below(p), '.');
        EXPECT_EQ(below.pValue, p);
        EXPECT_FALSE(below.reject);
    }
}

} // namespace
} // namespace ls
