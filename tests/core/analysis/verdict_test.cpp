// The verdicts of the five tests at their stated level: exact tables decided
// by their exact p-value, C above n = 4 by its randomization distribution,
// the p-value that decided being the one reported, and a test that cannot
// reject saying so.

#include "core/analysis/evidence.h"
#include "core/exact/exact_cache.h"
#include "core/square/sample.h"
#include "core/text/format.h"

#include "../../temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using ls::DecidedBy;
using ls::LatinSquareSample;
using ls::TestEvidence;
using ls::TestKind;
using ls::TreatmentLayout;

const char* Name(TestKind test)
{
    switch (test) {
    case TestKind::Anova:
        return "anova";
    case TestKind::Bennett:
        return "bennett";
    case TestKind::Zimmerman:
        return "zimmerman";
    case TestKind::C:
        return "c";
    case TestKind::M:
        break;
    }
    return "m";
}

// 3 x 3 cyclic squares whose statistic has P(X >= observed) = 72/1680 =
// 0.042857: rejected at 0.05, and at 0.04 accepted although
// P(X <= observed) = 0.964 exceeds 1 - 0.04.
TEST(ExactDecision, RejectsExactlyWhenTheUpperTailIsWithinAlpha)
{
    struct Case {
        TestKind test;
        std::vector<std::vector<double>> rows;
        double alpha;
        bool reject;
    };
    const Case cases[] = {
        {TestKind::C, {{1, 3, 5}, {6, 8, 2}, {9, 4, 7}}, 0.04, false},
        {TestKind::C, {{1, 3, 5}, {6, 8, 2}, {9, 4, 7}}, 72.0 / 1680.0, true},
        {TestKind::C, {{1, 3, 5}, {6, 8, 2}, {9, 4, 7}}, 0.05, true},
        {TestKind::M, {{1, 4, 5}, {7, 6, 2}, {9, 3, 8}}, 0.04, false},
        {TestKind::M, {{1, 4, 5}, {7, 6, 2}, {9, 3, 8}}, 72.0 / 1680.0, true},
        {TestKind::M, {{1, 4, 5}, {7, 6, 2}, {9, 3, 8}}, 0.05, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(Name(k.test)) + " alpha=" + std::to_string(k.alpha));
        const TestEvidence e = ls::RunTest(k.test, ls::SampleFromRows(k.rows), TreatmentLayout::Cyclic(3), k.alpha, '.');
        EXPECT_EQ(e.decidedBy, DecidedBy::Exact);
        EXPECT_NEAR(e.pValue, 72.0 / 1680.0, 1e-15);
        EXPECT_EQ(e.reject, k.reject);
        EXPECT_EQ(e.report.back(), std::string("Para alpha = ") + ls::FloatToStr(k.alpha, '.') +
                                       (k.reject ? " se rechaza" : " se acepta") + " la hipótesis.");
    }
}

LatinSquareSample Null(int n, std::mt19937& engine)
{
    std::normal_distribution<double> noise;
    LatinSquareSample sample(n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            sample.SetY(i, j, noise(engine));
    return sample;
}

// Its Normal approximation rejected 8.5 % of null 5 x 5 squares at 0.05;
// the randomization distribution, here a Monte Carlo of 199 draws from the
// fixed seed on each, holds the level: 300 squares give 15 rejections on
// average, and 2 % to 8 % lies more than three standard errors either side.
TEST(CDecision, HoldsItsLevelOnNullSquaresWithASmallMonteCarlo)
{
    constexpr int kSquares = 300;
    std::mt19937 engine(2027);
    int rejected = 0;
    for (int k = 0; k < kSquares; ++k) {
        const TestEvidence e =
            ls::RunTest(TestKind::C, Null(5, engine), TreatmentLayout::Cyclic(5), 0.05, '.', {}, {}, 199);
        ASSERT_EQ(e.decidedBy, DecidedBy::Randomization);
        ASSERT_FALSE(e.randomization->exact);
        ASSERT_EQ(e.randomization->permutations, 199u);
        rejected += e.reject ? 1 : 0;
    }
    EXPECT_GE(rejected, kSquares * 2 / 100);
    EXPECT_LE(rejected, kSquares * 8 / 100);
}

TEST(CDecision, AboveSizeFourTheRandomizationDecidesAndTheNormalStaysBeside)
{
    std::mt19937 engine(7);
    for (const int n : {5, 6, 7, 8}) {
        SCOPED_TRACE(n);
        // A strong effect: each treatment's plots lie together in the order.
        LatinSquareSample sample(n);
        std::uniform_real_distribution<double> noise(0.0, 1.0);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                sample.SetY(i, j, 10.0 * ls::TreatmentOf(i, j, n) + noise(engine));
        const TestEvidence e = ls::RunTest(TestKind::C, sample, TreatmentLayout::Cyclic(n), 0.05, '.');
        EXPECT_EQ(e.decidedBy, DecidedBy::Randomization);
        EXPECT_EQ(e.randomization->exact, n <= 7); // every permutation up to 7 x 7
        EXPECT_TRUE(e.reject);
        EXPECT_EQ(e.pValue, e.randomization->pValue);
        ASSERT_TRUE(e.pApproximation.has_value());
        EXPECT_LT(*e.pApproximation, 1e-6); // far out in the Normal's tail
        const std::vector<std::string> block = ls::PValueBlock(e, '.');
        ASSERT_GE(block.size(), 3u);
        EXPECT_EQ(block[1].rfind("Aleatorización (", 0), 0u) << block[1];
        EXPECT_NE(block[1].find(" (decide la prueba)"), std::string::npos) << block[1];
        EXPECT_EQ(block[2].rfind("Aproximación por la Normal(media = 0.", 0), 0u) << block[2];
        EXPECT_NE(block[2].find(", no decide: p = "), std::string::npos) << block[2];
    }
}

// A made-up but sound 4 x 4 cache, so that the exact path at n = 4 runs
// without building the tables.
class MadeUpCache {
public:
    MadeUpCache()
    {
        ls::ExactTablesFour tables;
        tables.c = {{0.0, 0.01, 0.05}, {ls::kSequencesFour - 4000000, 2000000, 2000000}, ls::kSequencesFour};
        tables.m = {{0.0, 0.2, 0.5}, {ls::kSequencesFour - 4000000, 2000000, 2000000}, ls::kSequencesFour};
        std::ofstream(ls::ExactCachePath(folder_.Folder().string()), std::ios::binary) << ls::ExactCacheBytes(tables);
    }
    std::string Folder() const { return folder_.Folder().string(); }

private:
    TempDir folder_;
};

// Whatever decided (approximation, exact table, randomization exact or by
// Monte Carlo), the p-value given is within alpha exactly when the test
// rejects.
TEST(Verdicts, ThePValueGivenIsWithinAlphaExactlyWhenTheTestRejects)
{
    const MadeUpCache cache;
    std::mt19937 engine(31);
    std::normal_distribution<double> noise;
    int rejections = 0, acceptances = 0;
    for (const int n : {3, 4, 5, 7})
        for (const double effect : {0.0, 0.7, 3.0})
            for (int replicate = 0; replicate < 2; ++replicate) {
                LatinSquareSample sample(n);
                for (int i = 1; i <= n; ++i)
                    for (int j = 1; j <= n; ++j)
                        sample.SetY(i, j, effect * ls::TreatmentOf(i, j, n) + noise(engine));
                for (const TestKind test :
                     {TestKind::Anova, TestKind::Bennett, TestKind::Zimmerman, TestKind::C, TestKind::M})
                    for (const double alpha : {0.01, 0.05, 0.2}) {
                        SCOPED_TRACE(std::string(Name(test)) + " n=" + std::to_string(n) + " effect=" +
                                     std::to_string(effect) + " alpha=" + std::to_string(alpha));
                        const TestEvidence e = ls::RunTest(test, sample, TreatmentLayout::Cyclic(n), alpha, '.',
                                                           cache.Folder(), {}, n == 7 ? 999 : 0);
                        EXPECT_EQ(e.pValue <= alpha, e.reject) << e.pValue;
                        (e.reject ? rejections : acceptances) += 1;
                    }
            }
    // Both verdicts were seen often enough for the property to mean something.
    EXPECT_GT(rejections, 50);
    EXPECT_GT(acceptances, 50);
}

// Where the least attainable p-value exceeds alpha the verdict says that the
// test cannot reject, with that p-value: the layout's own bound for the
// randomization (a k-th of the permutations only renumber the treatments),
// the largest value's probability on an exact table.
TEST(Verdicts, ATestThatCannotRejectSaysSoWithTheSmallestPValue)
{
    struct Case {
        TestKind test;
        int n;
        double alpha;
        const char* verdict;
    };
    const Case cases[] = {
        {TestKind::Zimmerman, 3, 0.05,
         "Según el valor de Z, con este diseño la prueba no puede rechazar H0 con alpha = 0.05 (el menor valor p "
         "posible es 1/2)"},
        {TestKind::Zimmerman, 4, 0.05,
         "Según el valor de Z, con este diseño la prueba no puede rechazar H0 con alpha = 0.05 (el menor valor p "
         "posible es 1/18)"},
        // 24 of the 1680 sequences of a 3 x 3 square take the largest C, 6
        // the largest M.
        {TestKind::C, 3, 0.01,
         "Con este diseño la prueba no puede rechazar H0 con alpha = 0.01 (el menor valor p posible es 1/70)."},
        {TestKind::M, 3, 0.003,
         "Con este diseño la prueba no puede rechazar H0 con alpha = 0.003 (el menor valor p posible es 1/280)."},
    };
    std::mt19937 engine(3);
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(Name(k.test)) + " n=" + std::to_string(k.n));
        // The strongest effect there is: the treatments in order.
        LatinSquareSample sample(k.n);
        for (int i = 1; i <= k.n; ++i)
            for (int j = 1; j <= k.n; ++j)
                sample.SetY(i, j, 100.0 * ls::TreatmentOf(i, j, k.n) + i + 0.1 * j);
        const TestEvidence e = ls::RunTest(k.test, sample, TreatmentLayout::Cyclic(k.n), k.alpha, '.');
        EXPECT_FALSE(e.reject);
        EXPECT_EQ(e.report.back(), k.verdict);
    }
    // Where it can reject, the verdict is the usual one.
    const TestEvidence c = ls::RunTest(TestKind::C, Null(3, engine), TreatmentLayout::Cyclic(3), 0.05, '.');
    EXPECT_EQ(c.report.back().rfind("Para alpha = 0.05 se ", 0), 0u);
}

} // namespace
