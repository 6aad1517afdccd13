#include "core/statistics/anova.h"
#include "core/statistics/bennett.h"
#include "core/statistics/p_value.h"
#include "core/analysis/randomization.h"
#include "core/design/design.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"
#include "core/statistics/zimmerman.h"

#include "../layout_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <numeric>
#include <random>
#include <string>
#include <thread>

namespace {

using ls::LatinSquareSample;
using ls::TestKind;
using ls::TreatmentLayout;
using Grid = std::vector<std::vector<int>>;

const TestKind kTests[] = {TestKind::Anova, TestKind::Bennett, TestKind::Zimmerman, TestKind::C, TestKind::M};

const char* Name(TestKind test)
{
    const char* names[] = {"anova", "bennett", "zimmerman", "c", "m"};
    return names[static_cast<int>(test)];
}

// The statistic as the test itself computes it, through its public function.
double PublicStatistic(TestKind test, const LatinSquareSample& sample, const TreatmentLayout& layout)
{
    ls::WorkArea work;
    switch (test) {
    case TestKind::Anova:
        return ls::ComputeAnova(sample, layout).fTreatments;
    case TestKind::Bennett:
        return ls::BennettStatistic(sample, layout);
    case TestKind::Zimmerman:
        return ls::ZimmermanStatistic(sample, layout);
    case TestKind::C:
        return ls::StatisticC(sample, layout, work);
    case TestKind::M:
        return ls::StatisticM(sample, layout, work);
    }
    return 0.0;
}

TreatmentLayout Layout(const Grid& rows) { return *TreatmentLayout::FromRows(rows).layout; }

// Brute force: every row-and-column permutation, the layout rebuilt and
// checked as a Latin square, the statistic from the test's public function.
double BruteForcePValue(TestKind test, const LatinSquareSample& sample, const TreatmentLayout& layout)
{
    const int n = layout.Size();
    const double observed = PublicStatistic(test, sample, layout);
    std::vector<int> rows(n);
    std::iota(rows.begin(), rows.end(), 1);
    int atLeast = 0;
    int all = 0;
    do {
        std::vector<int> columns(n);
        std::iota(columns.begin(), columns.end(), 1);
        do {
            Grid grid(n, std::vector<int>(n));
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    grid[i][j] = layout.At(rows[i], columns[j]);
            atLeast += ls::AtLeastObserved(PublicStatistic(test, sample, Layout(grid)), observed) ? 1 : 0;
            ++all;
        } while (std::next_permutation(columns.begin(), columns.end()));
    } while (std::next_permutation(rows.begin(), rows.end()));
    return static_cast<double>(atLeast) / all;
}

// Whole numbers from a small range: many ties, within rows, columns and the
// whole square.
LatinSquareSample Tied(int n, unsigned seed, int range)
{
    std::mt19937 engine(seed);
    LatinSquareSample sample(n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            sample.SetY(i, j, static_cast<double>(engine() % range));
    return sample;
}

struct Case {
    const char* name;
    LatinSquareSample sample;
    TreatmentLayout layout;
};

std::vector<Case> SmallCases()
{
    const Grid four1 = {{1, 2, 3, 4}, {2, 1, 4, 3}, {3, 4, 1, 2}, {4, 3, 2, 1}};
    const Grid four2 = {{2, 4, 1, 3}, {1, 3, 4, 2}, {4, 2, 3, 1}, {3, 1, 2, 4}};
    return {
        {"3, worked example", ls::SampleFromRows({{12.5, 13, 11.25}, {9.75, 14, 10.5}, {15.25, 12, 13.5}}),
         TreatmentLayout::Cyclic(3)},
        {"3, one treatment per rank band", ls::SampleFromRows({{1, 4, 7}, {5, 8, 2}, {9, 3, 6}}),
         TreatmentLayout::Cyclic(3)},
        {"3, ties", Tied(3, 7, 3), Layout({{2, 1, 3}, {3, 2, 1}, {1, 3, 2}})},
        {"4, distinct, cyclic",
         ls::SampleFromRows({{10.2, 11.5, 9.8, 12.1}, {13.4, 10.9, 11.7, 10.3}, {9.6, 12.8, 13.9, 11.2},
                             {11.1, 10.4, 12.6, 14.3}}),
         TreatmentLayout::Cyclic(4)},
        {"4, distinct, not cyclic",
         ls::SampleFromRows({{10.2, 11.5, 9.8, 12.1}, {13.4, 10.9, 11.7, 10.3}, {9.6, 12.8, 13.9, 11.2},
                             {11.1, 10.4, 12.6, 14.3}}),
         Layout(four1)},
        {"4, ties", Tied(4, 11, 4), Layout(four2)},
        {"4, heavy ties", Tied(4, 5, 2), Layout(four1)},
        // Not the table of a group: only the identity keeps it as it is, so
        // no permutation is skipped.
        {"5, ties, no symmetry", Tied(5, 3, 6),
         Layout({{1, 3, 5, 2, 4}, {4, 1, 3, 5, 2}, {2, 5, 1, 4, 3}, {5, 4, 2, 3, 1}, {3, 2, 4, 1, 5}})},
    };
}

TEST(Randomization, AgreesWithABruteForceEnumerationOnSmallSquares)
{
    for (const Case& c : SmallCases())
        for (const TestKind test : kTests) {
            SCOPED_TRACE(std::string(c.name) + ", " + Name(test));
            const ls::RandomizationPValue r = ls::RandomizationTest(test, c.sample, c.layout);
            const int n = c.layout.Size();
            EXPECT_TRUE(r.exact);
            const std::uint64_t factorial = n == 3 ? 6 : n == 4 ? 24 : 120;
            EXPECT_EQ(r.permutations, factorial * factorial);
            EXPECT_EQ(r.standardError, 0.0);
            EXPECT_EQ(r.pValue, BruteForcePValue(test, c.sample, c.layout));
            // The observed layout is one of the permutations.
            EXPECT_GE(r.pValue, 1.0 / static_cast<double>(r.permutations));
        }
    // Nine equal values: F and B are 0/0 under every layout, so are their
    // p-values.
    const LatinSquareSample equal = ls::SampleFromRows({{5, 5, 5}, {5, 5, 5}, {5, 5, 5}});
    for (const TestKind test : {TestKind::Anova, TestKind::Bennett}) {
        SCOPED_TRACE(Name(test));
        EXPECT_TRUE(std::isnan(ls::RandomizationTest(test, equal, TreatmentLayout::Cyclic(3)).pValue));
    }
    for (const TestKind test : {TestKind::Zimmerman, TestKind::C, TestKind::M}) {
        SCOPED_TRACE(Name(test));
        EXPECT_EQ(ls::RandomizationTest(test, equal, TreatmentLayout::Cyclic(3)).pValue, 1.0);
        }
}

TEST(Randomization, StatisticsDoNotChangeWhenTreatmentsAreRenumbered)
{
    for (const Case& c : SmallCases()) {
        const int n = c.layout.Size();
        std::vector<int> relabel(n);
        std::iota(relabel.begin(), relabel.end(), 1);
        do {
            Grid grid = c.layout.Rows();
            for (auto& row : grid)
                for (int& t : row)
                    t = relabel[t - 1];
            const TreatmentLayout renumbered = Layout(grid);
            for (const TestKind test : kTests) {
                SCOPED_TRACE(std::string(c.name) + ", " + Name(test));
                const double original = PublicStatistic(test, c.sample, c.layout);
                const double after = PublicStatistic(test, c.sample, renumbered);
                // An additive square has no error variance: F is infinite.
                EXPECT_TRUE(after == original || std::fabs(after - original) <= 1e-12 * std::fabs(original))
                    << after << " against " << original;
            }
        } while (std::next_permutation(relabel.begin(), relabel.end()));
    }
}

TEST(Randomization, MonteCarloEstimateAgreesWithTheExactShare)
{
    const Case c = SmallCases()[5];
    for (const TestKind test : kTests) {
        SCOPED_TRACE(Name(test));
        const ls::RandomizationPValue exact = ls::RandomizationTest(test, c.sample, c.layout);
        const ls::RandomizationPValue estimate =
            ls::RandomizationEstimate(test, c.sample, c.layout, 20000, ls::kRandomizationSeed);
        EXPECT_FALSE(estimate.exact);
        EXPECT_EQ(estimate.permutations, 20000u);
        EXPECT_NEAR(estimate.standardError, std::sqrt(estimate.pValue * (1 - estimate.pValue) / 20000), 1e-15);
        EXPECT_LE(std::fabs(estimate.pValue - exact.pValue), 4 * std::max(estimate.standardError, 1e-4));
    }
}

// A square of 8 with a mild treatment effect on the cyclic layout and some
// ties.
LatinSquareSample EightByEight()
{
    LatinSquareSample sample(8);
    for (int i = 1; i <= 8; ++i)
        for (int j = 1; j <= 8; ++j)
            sample.SetY(i, j, (i * 7 + j * 13) % 11 + 0.75 * ls::TreatmentOf(i, j, 8) + (i == j ? 0.5 : 0.0));
    return sample;
}

// Reference shares from 10,000,000 permutations with another seed (standard
// errors below 8e-5), run once while writing this test (Bennett's and
// Zimmerman's again when their ties took mid-ranks).
TEST(Randomization, MonteCarloAboveSixAgreesWithALongReferenceRun)
{
    const struct {
        TestKind test;
        double reference;
    } cases[] = {
        {TestKind::Anova, 0.0379995},
        {TestKind::Bennett, 0.0550612},
        {TestKind::Zimmerman, 0.0209814},
        {TestKind::C, 0.0616398},
        {TestKind::M, 0.0536348},
    };
    const LatinSquareSample sample = EightByEight();
    const TreatmentLayout layout = TreatmentLayout::Cyclic(8);
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.test));
        const ls::RandomizationPValue r = ls::RandomizationTest(c.test, sample, layout);
        EXPECT_FALSE(r.exact);
        EXPECT_EQ(r.permutations, ls::kRandomizationDraws);
        EXPECT_GT(r.standardError, 0.0);
        EXPECT_LE(std::fabs(r.pValue - c.reference), 4 * r.standardError) << r.pValue;
        // The same file gives the same figure.
        EXPECT_EQ(ls::RandomizationTest(c.test, sample, layout).pValue, r.pValue);
    }
}

} // namespace

namespace {

// Brute force at n = 7: every one of the 25,401,600 row-and-column
// permutations, none skipped for a symmetry of the layout, each statistic
// from the permuted layout's treatment sums of a fixed number per cell (the
// observations for the analysis of variance, whose F is written out here
// from its sums of squares; the doubled whole-square ranks for Bennett's).
// The first row's seven choices run on seven threads. The shares of
// permutations at least the observed statistic, one per statistic.
template <class FromSums>
std::vector<double> BruteForceSeven(const TreatmentLayout& layout, const std::vector<std::vector<double>>& perCell,
                                    const std::vector<FromSums>& statistics)
{
    constexpr int n = 7;
    const std::size_t tests = statistics.size();
    int grid[n][n];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            grid[i][j] = layout.At(i + 1, j + 1);
    // The statistics of the layout whose cell (i, j) is grid[rows[i]][columns[j]].
    const auto score = [&](const int* rows, const int* columns, double* sums, double* out) {
        std::fill(sums, sums + tests * (n + 1), 0.0);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const int t = grid[rows[i]][columns[j]];
                for (std::size_t k = 0; k < tests; ++k)
                    sums[k * (n + 1) + t] += perCell[k][i * n + j];
            }
        for (std::size_t k = 0; k < tests; ++k)
            out[k] = statistics[k](sums + k * (n + 1));
    };
    const int identity[n] = {0, 1, 2, 3, 4, 5, 6};
    std::vector<double> observed(tests), scratch(tests * (n + 1));
    score(identity, identity, scratch.data(), observed.data());
    std::vector<std::vector<std::uint64_t>> atLeast(n, std::vector<std::uint64_t>(tests, 0));
    std::vector<std::uint64_t> all(n, 0);
    std::vector<std::thread> threads;
    for (int first = 0; first < n; ++first)
        threads.emplace_back([&, first] {
            std::vector<double> sums(tests * (n + 1)), values(tests);
            int rows[n];
            rows[0] = first;
            for (int r = 0, k = 1; r < n; ++r)
                if (r != first)
                    rows[k++] = r;
            do {
                int columns[n];
                std::copy(identity, identity + n, columns);
                do {
                    score(rows, columns, sums.data(), values.data());
                    for (std::size_t k = 0; k < tests; ++k)
                        atLeast[first][k] += ls::AtLeastObserved(values[k], observed[k]) ? 1 : 0;
                    ++all[first];
                } while (std::next_permutation(columns, columns + n));
            } while (std::next_permutation(rows + 1, rows + n));
        });
    for (std::thread& thread : threads)
        thread.join();
    const double total = std::accumulate(all.begin(), all.end(), 0.0);
    EXPECT_EQ(total, 25401600.0);
    std::vector<double> shares(tests, 0.0);
    for (std::size_t k = 0; k < tests; ++k) {
        for (int first = 0; first < n; ++first)
            shares[k] += static_cast<double>(atLeast[first][k]);
        shares[k] /= total;
    }
    return shares;
}

TEST(Randomization, ExactAtSevenAgreesWithABruteForceEnumeration)
{
    constexpr int n = 7;
    LatinSquareSample distinct(n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            distinct.SetY(i, j, 10.0 + 0.4 * ls::TreatmentOf(i, j, n) + 2.0 * std::sin(1.3 * i * n + 0.7 * j));
    const struct {
        const char* name;
        LatinSquareSample sample;
        TreatmentLayout layout;
    } cases[] = {
        {"distinct, cyclic", distinct, TreatmentLayout::Cyclic(n)},
        {"ties, cyclic", Tied(n, 13, 5), TreatmentLayout::Cyclic(n)},
        {"ties, drawn layout", Tied(n, 17, 4), ls::RandomLayout(n, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> y;
        double grand = 0.0;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                y.push_back(c.sample.y(i, j));
                grand += c.sample.y(i, j);
            }
        const double mean = grand / (n * n);
        double total = 0.0, rows = 0.0, columns = 0.0;
        for (int i = 0; i < n; ++i) {
            double row = 0.0, column = 0.0;
            for (int j = 0; j < n; ++j) {
                total += (y[i * n + j] - mean) * (y[i * n + j] - mean);
                row += y[i * n + j];
                column += y[j * n + i];
            }
            rows += (row / n - mean) * (row / n - mean) * n;
            columns += (column / n - mean) * (column / n - mean) * n;
        }
        const ls::WholeSquareRanking ranking = ls::WholeSquareRanks(c.sample, n);
        const std::vector<double> twiceRank(ranking.twiceRank.begin(), ranking.twiceRank.end());
        const std::vector<std::function<double(const double*)>> statistics{
            [&](const double* sums) {
                double treatments = 0.0;
                for (int t = 1; t <= n; ++t)
                    treatments += (sums[t] / n - mean) * (sums[t] / n - mean) * n;
                const double error = total - rows - columns - treatments;
                return (treatments / (n - 1)) / (error / ((n - 1) * (n - 2)));
            },
            [&](const double* sums) {
                int whole[n + 1];
                std::copy(sums, sums + n + 1, whole);
                return ls::BennettFromRankSums(whole, n, ranking.tieTerm);
            }};
        const std::vector<double> shares = BruteForceSeven(c.layout, {y, twiceRank}, statistics);
        const double anova = shares[0];
        const double rank = shares[1];
        // Neither at its floor nor at 1: the count has a tail to get wrong.
        EXPECT_GT(anova, 0.001);
        EXPECT_LT(anova, 0.999);
        for (const auto& [test, expected] : {std::pair{TestKind::Anova, anova}, std::pair{TestKind::Bennett, rank}}) {
            SCOPED_TRACE(Name(test));
            const ls::RandomizationPValue r = ls::RandomizationTest(test, c.sample, c.layout);
            EXPECT_TRUE(r.exact);
            EXPECT_EQ(r.permutations, 25401600u);
            EXPECT_EQ(r.excluded, 0u);
            EXPECT_DOUBLE_EQ(r.pValue, expected);
            std::uint64_t counted = 0;
            for (const ls::RandomizationValue& v : r.distribution)
                counted += v.count;
            EXPECT_EQ(counted, r.permutations);
        }
    }
}

// A 7 x 7 square of distinct values on a layout without symmetries: all
// 25,401,600 permutations visited, some 11 million distinct F values, more
// than the count keeps listed, so the lower ones are folded into one count.
// The p-value, the share folded away and the critical values at the usual
// levels must still be those of the brute force (which keeps every F above
// 2, enough for them), and the same on any number of threads.
TEST(Randomization, ManyDistinctValuesKeepTheUpperTailExact)
{
    constexpr int n = 7;
    std::mt19937 engine(77);
    LatinSquareSample sample(n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            sample.SetY(i, j, static_cast<double>(engine() % 1000) + 0.5 * ls::TreatmentOf(i, j, n));
    const TreatmentLayout layout = ls::RandomLayout(n, 5);
    ASSERT_EQ(ls::AutotopismCount(layout), 1u);
    std::vector<int> grid(n * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            grid[i * n + j] = layout.At(i + 1, j + 1);
    const double observed = ls::ComputeAnova(sample, layout).fTreatments;
    // Every F, from the test's public analysis of variance on the permuted
    // layout would take minutes; the F of the permuted layout is the same
    // function of its treatment totals, so the brute force forms it here
    // from them (sums of squares about the grand mean).
    std::vector<double> y(n * n);
    double mean = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            mean += (y[i * n + j] = sample.y(i + 1, j + 1)) / (n * n);
    double total = 0.0, rowsSquares = 0.0, columnsSquares = 0.0;
    for (int i = 0; i < n; ++i) {
        double row = 0.0, column = 0.0;
        for (int j = 0; j < n; ++j) {
            total += (y[i * n + j] - mean) * (y[i * n + j] - mean);
            row += y[i * n + j];
            column += y[j * n + i];
        }
        rowsSquares += n * (row / n - mean) * (row / n - mean);
        columnsSquares += n * (column / n - mean) * (column / n - mean);
    }
    std::vector<std::vector<double>> high(n);
    std::vector<std::uint64_t> atLeast(n, 0);
    std::vector<std::thread> threads;
    for (int first = 0; first < n; ++first)
        threads.emplace_back([&, first] {
            int rows[n];
            rows[0] = first;
            for (int r = 0, k = 1; r < n; ++r)
                if (r != first)
                    rows[k++] = r;
            do {
                int columns[n] = {0, 1, 2, 3, 4, 5, 6};
                do {
                    double sums[n + 1] = {};
                    for (int i = 0; i < n; ++i)
                        for (int j = 0; j < n; ++j)
                            sums[grid[rows[i] * n + columns[j]]] += y[i * n + j];
                    double treatments = 0.0;
                    for (int t = 1; t <= n; ++t)
                        treatments += n * (sums[t] / n - mean) * (sums[t] / n - mean);
                    const double f = (treatments / (n - 1)) /
                                     ((total - rowsSquares - columnsSquares - treatments) / ((n - 1) * (n - 2)));
                    atLeast[first] += ls::AtLeastObserved(f, observed) ? 1 : 0;
                    if (f >= 2.0)
                        high[first].push_back(f);
                } while (std::next_permutation(columns, columns + n));
            } while (std::next_permutation(rows + 1, rows + n));
        });
    for (std::thread& thread : threads)
        thread.join();
    std::vector<double> upper;
    for (const auto& part : high)
        upper.insert(upper.end(), part.begin(), part.end());
    std::sort(upper.begin(), upper.end());
    const double all = 25401600.0;
    // The brute force's critical value: the smallest F whose upper tail
    // (values within a relative 1e-12 counting as equal) is at most alpha.
    const auto critical = [&](double alpha) {
        std::optional<double> found;
        for (std::size_t k = upper.size(); k-- > 0;) {
            const double v = upper[k];
            const auto from = std::partition_point(upper.begin(), upper.end(),
                                                   [v](double x) { return !ls::AtLeastObserved(x, v); });
            if (static_cast<double>(upper.end() - from) / all > alpha)
                break;
            found = v;
            k = static_cast<std::size_t>(from - upper.begin());
        }
        return found;
    };
    const ls::RandomizationPValue r = ls::RandomizationTest(TestKind::Anova, sample, layout);
    EXPECT_EQ(r.permutations, 25401600u);
    EXPECT_DOUBLE_EQ(r.pValue, std::accumulate(atLeast.begin(), atLeast.end(), 0.0) / all);
    ASSERT_FALSE(r.distribution.empty());
    // Folded: the first entry counts the values below those listed.
    EXPECT_EQ(r.distribution.front().value, -std::numeric_limits<double>::infinity());
    EXPECT_LT(r.distribution.size(), 5000000u);
    for (const double alpha : {0.01, 0.05}) {
        SCOPED_TRACE(alpha);
        const std::optional<double> expected = critical(alpha);
        ASSERT_TRUE(expected.has_value());
        const std::optional<double> got = ls::RandomizationCritical(r, alpha);
        ASSERT_TRUE(got.has_value());
        EXPECT_NEAR(*got, *expected, 1e-12 * *expected);
    }
    // A tail reaching down into the folded values is not known.
    EXPECT_EQ(ls::RandomizationCritical(r, 0.9), std::nullopt);
    const ls::RandomizationPValue two = ls::RandomizationTest(TestKind::Anova, sample, layout, {}, 2);
    EXPECT_EQ(two.pValue, r.pValue);
    EXPECT_EQ(two.distribution, r.distribution);
}

// Each block of draws comes from its own generator, so the estimate is the
// same on any number of threads: 100,000 draws on the cyclic 8 x 8 layout,
// and 2,750 draws (the last block a short one) with seed 99 on the 8 x 8
// layout drawn with seed 3; the distribution too, value for value.
TEST(Randomization, SameMonteCarloFiguresOnAnyNumberOfThreads)
{
    const LatinSquareSample sample = EightByEight();
    const TreatmentLayout drawn = ls::RandomLayout(8, 3);
    for (const TestKind test : kTests) {
        const ls::RandomizationPValue cyclic = ls::RandomizationTest(test, sample, TreatmentLayout::Cyclic(8), {}, 1);
        const ls::RandomizationPValue estimate = ls::RandomizationEstimate(test, sample, drawn, 2750, 99, {}, 1);
        EXPECT_EQ(estimate.permutations, 2750u);
        std::uint64_t counted = 0;
        for (const ls::RandomizationValue& v : estimate.distribution)
            counted += v.count;
        EXPECT_EQ(counted, 2751u); // the draws and the observed layout
        for (const int threads : {2, 3, 8, 16}) {
            SCOPED_TRACE(std::string(Name(test)) + ", threads " + std::to_string(threads));
            const ls::RandomizationPValue many =
                ls::RandomizationTest(test, sample, TreatmentLayout::Cyclic(8), {}, threads);
            EXPECT_EQ(many.pValue, cyclic.pValue);
            EXPECT_EQ(many.distribution, cyclic.distribution);
            const ls::RandomizationPValue other = ls::RandomizationEstimate(test, sample, drawn, 2750, 99, {}, threads);
            EXPECT_EQ(other.pValue, estimate.pValue);
            EXPECT_EQ(other.distribution, estimate.distribution);
        }
        // Another seed draws other permutations.
        EXPECT_NE(ls::RandomizationEstimate(test, sample, drawn, 2750, 100, {}, 1).distribution,
                  estimate.distribution);
    }
}

TEST(Randomization, ExactCountIsTheSameOnAnyNumberOfThreads)
{
    std::mt19937 engine(11);
    LatinSquareSample sample(5);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 5; ++j)
            sample.SetY(i, j, static_cast<double>(engine() % 9));
    for (const TreatmentLayout& layout : {TreatmentLayout::Cyclic(5), ls::RandomLayout(5, 4)})
        for (const TestKind test : kTests) {
            SCOPED_TRACE(Name(test));
            const ls::RandomizationPValue one = ls::RandomizationTest(test, sample, layout, {}, 1);
            EXPECT_EQ(one.pValue, BruteForcePValue(test, sample, layout));
            for (const int threads : {2, 5, 16}) {
                const ls::RandomizationPValue many = ls::RandomizationTest(test, sample, layout, {}, threads);
                EXPECT_EQ(many.pValue, one.pValue);
                EXPECT_EQ(many.permutations, 14400u);
            }
        }
}

// A stop requested before or during the count ends it with Cancelled; the
// progress comes from the calling thread, rises and ends at 1.
TEST(Randomization, ReportsProgressAndStopsWhenAsked)
{
    const LatinSquareSample sample = EightByEight();
    const TreatmentLayout layout = TreatmentLayout::Cyclic(8);
    std::vector<double> seen;
    const std::thread::id caller = std::this_thread::get_id();
    bool otherThread = false;
    ls::Progress progress;
    progress.report = [&](double done) {
        seen.push_back(done);
        otherThread = otherThread || std::this_thread::get_id() != caller;
    };
    ls::RandomizationTest(TestKind::Anova, sample, layout, progress, 4);
    ASSERT_FALSE(seen.empty());
    EXPECT_FALSE(otherThread);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen.front(), 0.0);
    EXPECT_EQ(seen.back(), 1.0);

    std::atomic<bool> stop{false};
    progress.cancel = &stop;
    progress.report = [&](double done) {
        if (done > 0.3)
            stop = true;
    };
    // On one thread the stop is seen at the next block; the second run finds
    // it set before it starts.
    for (const TreatmentLayout& square : {layout, TreatmentLayout::Cyclic(6), TreatmentLayout::Cyclic(7)}) {
        stop = false;
        EXPECT_THROW(ls::RandomizationTest(TestKind::M, sample, square, progress, 1), ls::Cancelled);
        EXPECT_THROW(ls::RandomizationTest(TestKind::M, sample, square, progress, 3), ls::Cancelled);
    }
}

// The least p-value a layout can give is the share of the permutations that
// only renumber its treatments: 1/2 for the cyclic 3 x 3 square, 1/18 for the
// cyclic 4 x 4 square and 1/6 for the Klein square (a group table has
// n^2 |Aut| autotopisms).
TEST(Randomization, SmallestPValueComesFromTheLayoutsAutotopisms)
{
    const struct {
        TreatmentLayout layout;
        std::uint64_t autotopisms;
        double smallest;
    } cases[] = {
        {TreatmentLayout::Cyclic(3), 18, 1.0 / 2},
        {TreatmentLayout::Cyclic(4), 32, 1.0 / 18},
        {ls::testing::LayoutOf(ls::testing::kKleinSquare), 96, 1.0 / 6},
        {TreatmentLayout::Cyclic(5), 100, 1.0 / 144},
    };
    for (const auto& c : cases) {
        const int n = c.layout.Size();
        SCOPED_TRACE("n=" + std::to_string(n));
        EXPECT_EQ(ls::AutotopismCount(c.layout), c.autotopisms);
        LatinSquareSample sample(n);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                sample.SetY(i, j, 10.0 * c.layout.At(i, j) + 0.1 * i + 0.01 * j * j);
        const ls::RandomizationPValue r = ls::RandomizationTest(TestKind::Anova, sample, c.layout);
        EXPECT_NEAR(r.smallestP, c.smallest, 1e-15);
        // A strong effect reaches it.
        EXPECT_NEAR(r.pValue, c.smallest, 1e-15);
        ASSERT_FALSE(r.distribution.empty());
        std::uint64_t counted = 0;
        for (const ls::RandomizationValue& v : r.distribution)
            counted += v.count;
        EXPECT_EQ(counted, r.permutations);
        EXPECT_TRUE(std::is_sorted(r.distribution.begin(), r.distribution.end(),
                                   [](const auto& a, const auto& b) { return a.value < b.value; }));
    }
    EXPECT_TRUE(std::isnan(ls::RandomizationEstimate(TestKind::Anova, EightByEight(), TreatmentLayout::Cyclic(8), 100, 1)
                               .smallestP));
}

// The critical value is the smallest value whose upper tail is at most
// alpha, values within a relative 1e-12 counting as one.
TEST(Randomization, CriticalValueIsTheSmallestWithATailWithinAlpha)
{
    ls::RandomizationPValue r;
    r.distribution = {{1, 1}, {2, 2}, {3 * (1 - 1e-15), 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}};
    const struct {
        double alpha;
        std::optional<double> critical;
    } cases[] = {{0.1, 8}, {0.25, 7}, {0.29, 7}, {0.3, 6}, {0.7, 3}, {0.8, 3}, {0.9, 2}, {1.0, 1}, {0.05, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ls::RandomizationCritical(r, c.alpha), c.critical) << c.alpha;
    EXPECT_EQ(ls::RandomizationCritical(ls::RandomizationPValue{}, 0.5), std::nullopt);
}

} // namespace
