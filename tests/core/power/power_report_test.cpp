// The study decided as the reports decide: the classical F column against
// the noncentral F power where the data are Normal, every column's size at
// difference 0, and each trial's randomization against the report's.

#include "core/analysis/evidence.h"
#include "core/planning/planning.h"
#include "core/power/power.h"
#include "core/power/power_detail.h"
#include "core/statistics/bennett.h"
#include "core/statistics/p_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<ls::PowerRow> ReportStudy(int n, int trials, int distribution, double level)
{
    ls::PowerSettings settings;
    settings.n = n;
    settings.trials = trials;
    settings.level = level;
    settings.distribution = distribution;
    settings.critical = ls::PowerCritical::kReport;
    std::vector<ls::PowerRow> rows;
    ls::PowerGenerators generators;
    ls::PowerStudy(settings, "", {}, [&](const ls::PowerRow& row) { rows.push_back(row); }, '.', generators, 4);
    return rows;
}

double StandardError(double p, int trials) { return std::sqrt(p * (1.0 - p) / trials); }

// The share of null squares, drawn apart from any study, that Bennett's
// verdict rejects at the level: the size of its chi-square test.
constexpr int kBennettNull = 40000;
double BennettSize(int n, double level)
{
    std::mt19937_64 engine(20270104 + n);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const ls::TreatmentLayout layout = ls::TreatmentLayout::Cyclic(n);
    ls::LatinSquareSample sample(n);
    int rejected = 0;
    for (int k = 0; k < kBennettNull; ++k) {
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                sample.SetY(i, j, uniform(engine));
        rejected += ls::BennettVerdict(sample, layout, 1.0 - level).reject;
    }
    return static_cast<double>(rejected) / kBennettNull;
}

} // namespace

// Treatment t of the study's square is shifted by t * dif, so the effects
// about their mean have sum of squares dif^2 n (n^2 - 1) / 12; with n
// replicates each and error variance 1/12 the noncentrality is
// dif^2 n^2 (n^2 - 1).
TEST(PowerReportStudy, NormalFColumnFollowsTheNoncentralF)
{
    constexpr int kTrials = 400;
    for (const int n : {4, 6}) {
        for (const double level : {0.95, 0.90}) {
            const std::vector<ls::PowerRow> rows = ReportStudy(n, kTrials, ls::kNormalData, level);
            ASSERT_EQ(rows.size(), 21u);
            for (const ls::PowerRow& row : rows) {
                const double lambda = row.dif * row.dif * n * n * (n * n - 1.0);
                const double expected = ls::NoncentralFPower(n - 1, (n - 1) * (n - 2), lambda, 1.0 - level);
                EXPECT_LE(std::abs(row.pF - expected), 3.0 * StandardError(expected, kTrials) + 1e-12)
                    << "n " << n << " level " << level << " dif " << row.dif << " study " << row.pF
                    << " noncentral F " << expected;
            }
        }
    }
}

namespace {

// At difference 0 every column rejects at most at its level (plus 3
// standard errors), F, C and M at it (within 3 standard errors) where their
// size is the level, and the conservative ones at their own size: C and M
// on their discrete exact tables, Bennett's chi-square at the share of
// null squares its verdict rejects (counted here apart, from other draws),
// and Z, which on the cyclic 3 x 3 and 4 x 4 squares no data can bring
// within alpha, never.
struct NullCase {
    int n;
    int trials;
    std::vector<int> distributions;
};

void ExpectNullRejectionsAtTheirSize(const NullCase& c)
{
    constexpr double kAlpha = 0.05;
    {
        ls::PowerSettings settings;
        settings.n = c.n;
        settings.level = 1.0 - kAlpha;
        ls::RuntimeRandomGenerator integer;
        const ls::detail::CriticalValues critical = ls::detail::ComputeCriticalValues(settings, integer);
        const double bennettSize = BennettSize(c.n, 1.0 - kAlpha);
        const double se = StandardError(kAlpha, c.trials);
        for (const int distribution : c.distributions) {
            const ls::PowerRow null = ReportStudy(c.n, c.trials, distribution, 1.0 - kAlpha).front();
            ASSERT_EQ(null.dif, 0.0);
            SCOPED_TRACE("n " + std::to_string(c.n) + " distribution " + std::to_string(distribution));
            for (const double p : {null.pC, null.pM, null.pB, null.pZ, null.pF})
                EXPECT_LE(p, kAlpha + 3.0 * se);
            // Bennett's size from its own count, with that count's error too.
            EXPECT_NEAR(null.pB, bennettSize,
                        3.0 * std::hypot(StandardError(bennettSize, c.trials), StandardError(bennettSize, kBennettNull)));
            EXPECT_LT(bennettSize, kAlpha);
            if (distribution == ls::kNormalData) {
                EXPECT_NEAR(null.pF, kAlpha, 3.0 * se);
            }
            if (c.n <= 4) {
                const double sizeC = ls::ExactUpperTail(critical.exactC.table, critical.exactC.rejected);
                const double sizeM = ls::ExactUpperTail(critical.exactM.table, critical.exactM.rejected);
                EXPECT_NEAR(null.pC, sizeC, 3.0 * StandardError(sizeC, c.trials)) << sizeC;
                EXPECT_NEAR(null.pM, sizeM, 3.0 * StandardError(sizeM, c.trials)) << sizeM;
                EXPECT_EQ(null.pZ, 0.0);
            } else {
                // A Monte Carlo randomization test is exact at (b + 1) / (m + 1).
                for (const double p : {null.pC, null.pM, null.pZ})
                    EXPECT_GE(p, kAlpha - 3.0 * se);
            }
        }
    }
}

} // namespace

TEST(PowerReportStudy, NullRejectionsAtTheirSizeOnTheExactSquares)
{
    for (const int n : {3, 4})
        ExpectNullRejectionsAtTheirSize(
            {n, 2000, {ls::kUniformData, ls::kExponentialData, ls::kTriangularData, ls::kNormalData}});
}

TEST(PowerReportStudy, NullRejectionsAtTheirSizeOnTheMonteCarloSquares)
{
    ExpectNullRejectionsAtTheirSize({5, 1000, {ls::kUniformData, ls::kExponentialData}});
    ExpectNullRejectionsAtTheirSize({6, 1000, {ls::kTriangularData, ls::kNormalData}});
}

// On the cyclic 3 x 3 and 4 x 4 squares Z is 0 at every difference, as the
// notes say: its least randomization p-value, 1/2 and 1/18, is above 0.05.
TEST(PowerReportStudy, ZimmermanCannotRejectOnTheSmallSquares)
{
    EXPECT_DOUBLE_EQ(ls::detail::TrialRandomization::SmallestExactP(3), 0.5);
    EXPECT_DOUBLE_EQ(ls::detail::TrialRandomization::SmallestExactP(4), 1.0 / 18);
    EXPECT_DOUBLE_EQ(ls::detail::TrialRandomization::SmallestExactP(5), 1.0 / 144);
    for (const int n : {3, 4})
        for (const ls::PowerRow& row : ReportStudy(n, 100, ls::kUniformData, 0.95))
            EXPECT_EQ(row.pZ, 0.0) << n << " " << row.dif;
}

// The rule of the F column is the report's: strictly above the critical
// value, and a square without error variance rejects only when the
// treatments explain everything.
TEST(PowerReportStudy, ClassicalFDecidesAsTheReport)
{
    ls::detail::SampleStatistics statistics(3);
    const double critF = 19.0; // F(2, 2) at 0.95
    struct Case {
        std::vector<double> y;
        bool reject;
    };
    const Case cases[] = {
        // treatments 1 2 3 / 2 3 1 / 3 1 2 in the cyclic square: treatment t
        // worth t exactly, no error
        {{1, 2, 3, 2, 3, 1, 3, 1, 2}, true},
        // all equal: no error and nothing to explain
        {{5, 5, 5, 5, 5, 5, 5, 5, 5}, false},
        // rows only: the treatments explain nothing
        {{1, 1, 1, 2, 2, 2, 3, 3, 3}, false},
        // treatment effects with a little error
        {{1, 2, 3.1, 2, 3, 1, 3, 1.1, 2}, true},
        // noise
        {{0.3, 0.9, 0.1, 0.5, 0.2, 0.8, 0.7, 0.4, 0.6}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statistics.ClassicalFRejects(c.y.data(), critF), c.reject) << c.y[2] << " " << c.y[7];
}

// Each trial's randomization decides as the report of that square does: on
// the 4 x 4 square by every permutation, so always as the report; on the
// 5 x 5 by 999 drawn ones, so as the report's exact count wherever that
// p-value is not within four of the draws' standard errors of alpha.
TEST(PowerReportStudy, TrialRandomizationDecidesAsTheReport)
{
    constexpr double kAlpha = 0.05;
    const double margin = 4.0 * StandardError(kAlpha, static_cast<int>(ls::kPowerRandomizationDraws));
    std::mt19937_64 engine(7);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (const int n : {4, 5}) {
        ls::PowerSettings settings;
        settings.n = n;
        settings.level = 1.0 - kAlpha;
        ls::RuntimeRandomGenerator integer;
        const ls::detail::CriticalValues critical = ls::detail::ComputeCriticalValues(settings, integer);
        ASSERT_EQ(critical.exactRandomization, n == 4);
        ls::detail::TrialRandomization randomization(n, critical);
        const ls::TreatmentLayout layout = ls::TreatmentLayout::Cyclic(n);
        int decided = 0, nearAlpha = 0;
        for (int k = 0; k < 40; ++k) {
            // Effects from none to strong, so that both verdicts come up.
            const double dif = 0.02 * (k % 10);
            std::vector<double> y;
            ls::LatinSquareSample sample(n);
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j) {
                    y.push_back(uniform(engine) + dif * ls::TreatmentOf(i, j, n));
                    sample.SetY(i, j, y.back());
                }
            std::mt19937_64 draws = ls::detail::TrialEngine(critical.permutationSeed, k);
            const ls::detail::Rejections trial = randomization.Decide(y.data(), draws);
            struct Column {
                ls::TestKind test;
                ls::RankDecision decision;
                std::int64_t rejected;
            };
            for (const Column& column : {Column{ls::TestKind::C, critical.decideC, trial.c},
                                         Column{ls::TestKind::M, critical.decideM, trial.m},
                                         Column{ls::TestKind::Zimmerman, critical.decideZ, trial.z}}) {
                if (column.decision != ls::RankDecision::kRandomization) {
                    EXPECT_EQ(column.rejected, 0); // left to the exact table or the F
                    continue;
                }
                const ls::TestEvidence report = ls::RunTest(column.test, sample, layout, kAlpha, '.');
                ASSERT_EQ(report.decidedBy, ls::DecidedBy::Randomization);
                if (!critical.exactRandomization && std::abs(report.pValue - kAlpha) <= margin) {
                    ++nearAlpha;
                    continue;
                }
                ++decided;
                EXPECT_EQ(column.rejected != 0, report.reject)
                    << "n " << n << " square " << k << " test " << static_cast<int>(column.test) << " p "
                    << report.pValue;
            }
        }
        // Most squares are decided away from alpha.
        EXPECT_GE(decided, n == 4 ? 40 : 80) << n << " (" << nearAlpha << " near alpha)";
    }
}
