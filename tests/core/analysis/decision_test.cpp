// Zimmerman's test and M decided by the randomization distribution, where
// their F approximations cannot reach the critical value.

#include "core/analysis/evidence.h"
#include "core/analysis/randomization.h"
#include "core/statistics/distributions.h"
#include "core/statistics/randomization_decision.h"
#include "core/statistics/zimmerman.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using ls::DecidedBy;
using ls::LatinSquareSample;
using ls::TestEvidence;
using ls::TestKind;
using ls::TreatmentLayout;

// y = 100 t plus a little noise: the treatments explain nearly everything.
LatinSquareSample PerfectEffect(int n, std::mt19937& engine)
{
    std::uniform_real_distribution<double> noise(0.0, 1.0);
    LatinSquareSample sample(n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            sample.SetY(i, j, 100.0 * ls::TreatmentOf(i, j, n) + noise(engine));
    return sample;
}

TEST(RandomizationDecision, TheFApproximationsOfZAndMCannotReachTheirCriticalValues)
{
    for (int n = 3; n <= 8; ++n) {
        const ls::FDegrees df = ls::RankFDegrees(n);
        for (const double alpha : {0.01, 0.05, 0.1, 0.25}) {
            const double critical = ls::FQuantile(1.0 - alpha, df.numerator, df.denominator);
            EXPECT_FALSE(ls::CanReach(ls::ZimmermanBound(n), critical)) << n << " " << alpha;
            EXPECT_FALSE(ls::CanReach(ls::SequenceMBound(n), critical)) << n << " " << alpha;
        }
    }
}

// With their F approximations neither ever rejected a perfect treatment
// effect; the randomization distribution does, exactly up to n = 6 and by
// Monte Carlo at n = 8, and prints its own critical value.
TEST(RandomizationDecision, ZAndMRejectAPerfectTreatmentEffect)
{
    std::mt19937 engine(5);
    for (const int n : {5, 6, 8})
        for (const TestKind test : {TestKind::Zimmerman, TestKind::M}) {
            SCOPED_TRACE("n=" + std::to_string(n) + (test == TestKind::M ? " M" : " Z"));
            const LatinSquareSample sample = PerfectEffect(n, engine);
            const TestEvidence e = ls::RunTest(test, sample, TreatmentLayout::Cyclic(n), 0.05, '.');
            EXPECT_EQ(e.decidedBy, DecidedBy::Randomization);
            EXPECT_TRUE(e.reject);
            ASSERT_TRUE(e.randomization.has_value());
            EXPECT_EQ(e.randomization->exact, n <= 6);
            EXPECT_LE(e.randomization->pValue, 0.05);
            ASSERT_TRUE(e.critical.has_value());
            EXPECT_LE(*e.critical, e.statistic);
            // The randomization's p-value decided; the F approximation's is
            // kept beside it.
            const ls::FDegrees df = ls::RankFDegrees(n);
            EXPECT_EQ(e.pValue, e.randomization->pValue);
            ASSERT_TRUE(e.pApproximation.has_value());
            EXPECT_EQ(*e.pApproximation, ls::FUpperTail(e.statistic, df.numerator, df.denominator));
            const std::string source = n <= 6 ? " permutaciones, exacta)" : " permutaciones al azar)";
            const std::string decision =
                test == TestKind::M ? "Para alpha = 0.05 se rechaza la hipótesis." : "Según el valor de Z, se rechaza H0";
            EXPECT_EQ(e.report.back(), decision);
            bool named = false;
            for (const std::string& line : e.report)
                named = named || (line.find("se obtuvo por aleatorización (") != std::string::npos &&
                                  line.find(source) != std::string::npos);
            EXPECT_TRUE(named);
        }
}

// Random data with no treatment effect at all: at n = 5 (exact, 14400
// permutations) both hold their level.
TEST(RandomizationDecision, ZAndMAcceptRandomDataAtTheirLevel)
{
    constexpr int kSquares = 300;
    std::mt19937 engine(11);
    std::normal_distribution<double> noise;
    int rejected[2] = {};
    for (int k = 0; k < kSquares; ++k) {
        LatinSquareSample sample(5);
        for (int i = 1; i <= 5; ++i)
            for (int j = 1; j <= 5; ++j)
                sample.SetY(i, j, noise(engine));
        rejected[0] += ls::RunTest(TestKind::Zimmerman, sample, TreatmentLayout::Cyclic(5), 0.05, '.').reject;
        rejected[1] += ls::RunTest(TestKind::M, sample, TreatmentLayout::Cyclic(5), 0.05, '.').reject;
    }
    for (const int count : rejected) {
        EXPECT_LE(count, kSquares * 9 / 100);
        EXPECT_GE(count, kSquares * 2 / 100);
    }
}

// At n = 3 no permutation's tail is within 0.05 (the least p-value is 1/2):
// no critical value, and the test accepts whatever the data.
TEST(RandomizationDecision, ASquareTooSmallToRejectSaysSo)
{
    std::mt19937 engine(3);
    const TestEvidence e = ls::RunTest(TestKind::Zimmerman, PerfectEffect(3, engine), TreatmentLayout::Cyclic(3), 0.05, '.');
    EXPECT_EQ(e.decidedBy, DecidedBy::Randomization);
    EXPECT_FALSE(e.reject);
    EXPECT_FALSE(e.critical.has_value());
    EXPECT_EQ(e.randomization->smallestP, 0.5);
    bool said = false;
    for (const std::string& line : e.report)
        said = said || line == "Valor Crítico = no definido; la distribución de Z se obtuvo por aleatorización (36 "
                               "permutaciones, exacta)";
    EXPECT_TRUE(said);
}

} // namespace
