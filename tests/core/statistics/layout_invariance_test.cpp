// Renumbering the treatments, or moving rows and columns together with the
// data, describes the same experiment: the statistics must not change.

#include "core/statistics/anova.h"
#include "core/statistics/bennett.h"
#include "core/square/layout.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"
#include "core/statistics/zimmerman.h"
#include "../layout_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using ls::LatinSquareSample;
using ls::TreatmentLayout;

// Compute fills this by position, and since the fields are all doubles, a change of order here
// would swap statistics without a compile error.
struct Statistics {
    double fRows, fColumns, fTreatments, b, z, c, m;
};

Statistics Compute(const LatinSquareSample& sample, const TreatmentLayout& layout)
{
    const ls::AnovaTable anova = ls::ComputeAnova(sample, layout);
    // One work area serves C and then M. A braced list is evaluated from left to right, so C is
    // finished before M starts using it.
    ls::WorkArea work;
    return {anova.fRows,
            anova.fColumns,
            anova.fTreatments,
            ls::BennettStatistic(sample, layout),
            ls::ZimmermanStatistic(sample, layout),
            ls::StatisticC(sample, layout, work),
            ls::StatisticM(sample, layout, work)};
}

// The sums run over the treatments in another order, so the last bits may move.
void ExpectSame(double actual, double expected, const char* what)
{
    // The absolute part keeps the bound usable when the expected value is zero. For an expected
    // value of 2 the bound is about 2e-11.
    EXPECT_NEAR(actual, expected, 1e-11 * std::fabs(expected) + 1e-14) << what;
}

// Returns the numbers 1..n in random order, for use as a 1-based map. The engine is passed by
// reference, so each call moves it on and later draws depend on the earlier ones.
std::vector<int> Shuffled(int n, std::mt19937& engine)
{
    std::vector<int> order(n);
    for (int k = 0; k < n; ++k)
        order[k] = k + 1;
    std::shuffle(order.begin(), order.end(), engine);
    return order;
}

// Continuous data, and data full of ties (which Bennett's and Zimmerman's
// ranks share and the ordering of C and M breaks by position).
LatinSquareSample Data(const TreatmentLayout& layout, bool ties, std::mt19937& engine)
{
    const int n = layout.Size();
    std::normal_distribution<double> noise(0.0, 1.0);
    LatinSquareSample sample(n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            // Row, column and treatment each add their own effect. Row 1, column 2 with treatment
            // 3 gives 0.5 + 0.6 + 2.4 = 3.5 before the noise.
            const double y = 0.5 * i + 0.3 * j + 0.8 * layout.At(i, j) + noise(engine);
            // Rounding to whole numbers is what makes the ties.
            sample.SetY(i, j, ties ? std::round(y) : y);
        }
    return sample;
}

TEST(LayoutInvariance, RenumberedTreatmentsChangeNoStatistic)
{
    // The fixed seed makes the run repeatable. The engine is shared by all cases, so adding a
    // layout or a draw changes the data of the cases after it.
    std::mt19937 engine(31);
    for (const auto& named : ls::testing::NonCyclicLayouts())
        for (const bool ties : {false, true}) {
            SCOPED_TRACE(named.name + (ties ? ", ties" : ""));
            const TreatmentLayout layout = ls::testing::LayoutOf(named.rows);
            const int n = layout.Size();
            const LatinSquareSample sample = Data(layout, ties, engine);
            // number[t - 1] is the new number of treatment t: with 3,1,2, treatment 1 becomes 3.
            // The observations stay as they are, and only the labels differ between the two
            // computations.
            const std::vector<int> number = Shuffled(n, engine);
            std::vector<std::vector<int>> renumbered = named.rows;
            for (auto& row : renumbered)
                for (int& t : row)
                    t = number[t - 1];

            const Statistics before = Compute(sample, layout);
            const Statistics after = Compute(sample, ls::testing::LayoutOf(renumbered));
            ExpectSame(after.fRows, before.fRows, "F rows");
            ExpectSame(after.fColumns, before.fColumns, "F columns");
            ExpectSame(after.fTreatments, before.fTreatments, "F treatments");
            ExpectSame(after.b, before.b, "B");
            ExpectSame(after.z, before.z, "Z");
            // C and M are compared even with ties, because no cell moves here and ties are
            // therefore broken in the same way.
            ExpectSame(after.c, before.c, "C");
            ExpectSame(after.m, before.m, "M");
        }
}

TEST(LayoutInvariance, RowsAndColumnsMovedWithTheDataChangeNeitherFNorTheRankStatistics)
{
    std::mt19937 engine(57);
    for (const auto& named : ls::testing::NonCyclicLayouts())
        for (const bool ties : {false, true}) {
            SCOPED_TRACE(named.name + (ties ? ", ties" : ""));
            const TreatmentLayout layout = ls::testing::LayoutOf(named.rows);
            const int n = layout.Size();
            const LatinSquareSample sample = Data(layout, ties, engine);
            const std::vector<int> row = Shuffled(n, engine);
            const std::vector<int> column = Shuffled(n, engine);
            std::vector<std::vector<int>> movedRows(n, std::vector<int>(n));
            LatinSquareSample moved(n);
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j) {
                    // The treatment and the observation must come from the same old cell. If row
                    // starts with 2 and column with 3, the new cell (1, 1) takes both from the old
                    // cell (2, 3).
                    movedRows[i - 1][j - 1] = layout.At(row[i - 1], column[j - 1]);
                    moved.SetY(i, j, sample.y(row[i - 1], column[j - 1]));
                }

            const Statistics before = Compute(sample, layout);
            const Statistics after = Compute(moved, ls::testing::LayoutOf(movedRows));
            // Moving whole rows and columns only permutes the row and column totals, so their sums
            // of squares are unchanged up to rounding.
            ExpectSame(after.fRows, before.fRows, "F rows");
            ExpectSame(after.fColumns, before.fColumns, "F columns");
            ExpectSame(after.fTreatments, before.fTreatments, "F treatments");
            ExpectSame(after.b, before.b, "B");
            ExpectSame(after.z, before.z, "Z");
            // With ties, moving the cells can change which of two equal observations comes first.
            // Treatments read as 1,2 before may then read 2,1, which can alter the runs and so C
            // and M.
            if (!ties) { // without ties the ordered treatments do not depend on where the cells stand
                ExpectSame(after.c, before.c, "C");
                ExpectSame(after.m, before.m, "M");
            }
        }
}

} // namespace
