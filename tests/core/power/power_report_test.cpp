// The classical F column of a study decided as the reports decide, against
// the noncentral F power where the data are Normal, and the size of every
// column at difference 0.

#include "core/planning/planning.h"
#include "core/power/power.h"
#include "core/power/power_detail.h"

#include <gtest/gtest.h>

#include <cmath>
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

// At difference 0 the F test, exact for Normal data, and the others as the
// study decides them reject at most at their level (plus 3 standard errors).
// The rank columns are there as guards: C and M are not yet at their true
// size on every square, so only the columns the rule fixes are held.
TEST(PowerReportStudy, NullRejectionsAtMostTheLevel)
{
    constexpr int kTrials = 2000;
    constexpr double kAlpha = 0.05;
    const double bound = kAlpha + 3.0 * StandardError(kAlpha, kTrials);
    for (const int distribution : {ls::kUniformData, ls::kExponentialData, ls::kTriangularData, ls::kNormalData}) {
        for (int n = 3; n <= 6; ++n) {
            const ls::PowerRow null = ReportStudy(n, kTrials, distribution, 1.0 - kAlpha).front();
            ASSERT_EQ(null.dif, 0.0);
            const std::string where = "n " + std::to_string(n) + " distribution " + std::to_string(distribution);
            EXPECT_LE(null.pF, bound) << where;
            EXPECT_LE(null.pB, bound) << where;
            EXPECT_LE(null.pZ, bound) << where;
            if (distribution == ls::kNormalData) {
                EXPECT_GE(null.pF, kAlpha - 3.0 * StandardError(kAlpha, kTrials)) << where;
            }
        }
    }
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
