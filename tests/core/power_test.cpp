/*
 * Holds the power study's fast code to plainer versions of the same calculation, mostly by
 * comparing doubles bit for bit. Generated squares go both through the four separate reference
 * statistics and through SampleStatistics, while whole simulated studies go both through
 * PlainTrials and through RunPowerTrials at several thread counts. The remaining tests pin
 * critical values, the list of differences, the log layout and the behaviour of the sinks.
 * Simulated data and critical values draw on two shared generators, so two runs can be compared
 * only after the same SeedUniform call, and draws are counted from the generator positions before
 * and after.
 */
#include "core/distributions.h"
#include "core/format.h"
#include "core/power.h"
#include "core/power_detail.h"
#include "core/rank_tests.h"
#include "core/runtime_random.h"
#include "core/sequence.h"
#include "core/uniform.h"

#include "../generator_position.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using ls::detail::CriticalValues;
using ls::detail::MersenneTwister69069;
using ls::detail::Statistics;

// Stricter than ==: 0.0 and -0.0 differ, while two NaNs with the same bits are equal. A fast path
// that adds in another order and lands one rounding away fails.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The expected side of the comparisons. The four results are placed by position as c, m, z, b, so
// their order here has to follow the fields of Statistics.
Statistics ReferenceStatistics(const ls::LatinSquareSample& sample, int n)
{
    ls::WorkArea work;
    return {ls::StatisticC(sample, n, work), ls::StatisticM(sample, n, work), ls::ZimmermanStatistic(sample, n),
            ls::BennettStatistic(sample, n)};
}

// Cell (i, j), counted from 1, lands at index (i - 1) * n + (j - 1), the layout that Compute and
// the estimate functions are given. With n = 4, cell (2, 3) is element 6.
std::vector<double> RowMajor(const ls::LatinSquareSample& sample, int n)
{
    std::vector<double> values;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            values.push_back(sample.y(i, j));
    return values;
}

// Samples of every kind the study meets: continuous values, skewed ones
// with a long tail (as exponential data gives), heavy ties (where the
// visiting order and the shared ranks decide), infinities, and a square of
// equal values.
std::vector<ls::LatinSquareSample> TestSamples(int n)
{
    // Seeded from n alone, so each call with the same n gives the same 601 squares and a failing
    // sample index can be found again.
    std::mt19937 engine(1000 + n);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::uniform_int_distribution<int> level(0, 3);
    std::vector<ls::LatinSquareSample> samples;
    for (int k = 0; k < 600; ++k) {
        ls::LatinSquareSample sample(n);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                // The treatment effect grows with k % 5 and is zero when k % 5 is 0, so squares
                // without any effect are included.
                double value = uniform(engine) + ls::TreatmentOf(i, j, n) * 0.1 * (k % 5);
                // The cases overlap and the later one wins: k = 7 meets both k % 4 == 3 and k % 3
                // == 1, so its long-tailed value is replaced by a tied level.
                if (k % 4 == 3)
                    value = -std::log10(uniform(engine)) + ls::TreatmentOf(i, j, n) * 0.2 * (k % 3);
                if (k % 3 == 1)
                    value = level(engine) * 0.5;
                // The short circuit draws a level only in the squares with k % 7 == 2, where about
                // one cell in four becomes infinite. Reordering the two conditions would shift the
                // engine and change all later samples.
                if (k % 7 == 2 && level(engine) == 0)
                    value = std::numeric_limits<double>::infinity();
                sample.SetY(i, j, value);
            }
        samples.push_back(sample);
    }
    ls::LatinSquareSample flat(n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            flat.SetY(i, j, 2.5);
    samples.push_back(flat);
    return samples;
}

// One SampleStatistics object serves all squares of a size, so anything it kept from one Compute
// call to the next would show up as a mismatch in a later sample.
TEST(SampleStatistics, EqualToTheReferenceStatisticsToTheBit)
{
    for (int n = 3; n <= 6; ++n) {
        ls::detail::SampleStatistics statistics(n);
        int index = 0;
        for (const auto& sample : TestSamples(n)) {
            const Statistics expected = ReferenceStatistics(sample, n);
            const Statistics fast = statistics.Compute(RowMajor(sample, n).data());
            EXPECT_TRUE(SameBits(fast.c, expected.c)) << "n " << n << " sample " << index << " C";
            EXPECT_TRUE(SameBits(fast.m, expected.m)) << "n " << n << " sample " << index << " M";
            EXPECT_TRUE(SameBits(fast.z, expected.z)) << "n " << n << " sample " << index << " Z";
            EXPECT_TRUE(SameBits(fast.b, expected.b)) << "n " << n << " sample " << index << " B";
            ++index;
        }
    }
}

// Squares whose values lie closer together than the estimates can tell:
// groups of exact ties, neighbours a tenth of the tolerance apart, and
// chains in which every step is below twice the tolerance but the whole
// spans many of them.
std::vector<ls::LatinSquareSample> CloseSamples(int n, double tolerance)
{
    std::mt19937 engine(2000 + n);
    std::uniform_int_distribution<int> near(0, 3);
    std::uniform_int_distribution<int> chain(0, n * n);
    std::vector<ls::LatinSquareSample> samples;
    for (int k = 0; k < 300; ++k) {
        ls::LatinSquareSample sample(n);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                // Bases lie 0.25 apart, far more than any offset added below, so values form up to
                // four separate clusters: 1.0, 1.25, 1.5 and 1.75.
                const double base = 1.0 + near(engine) * 0.25;
                double value = base + near(engine) * 0.1 * tolerance;
                // A chain reaches at most 1.5 * n * n tolerances above its base. For n = 6 that is
                // 54 tolerances, or 5.4e-5 at a tolerance of 1e-6, so chains from different bases
                // cannot meet.
                if (k % 3 == 1)
                    value = base + chain(engine) * 1.5 * tolerance;
                // Here all cells share one base and differ only by small multiples of 1e-7 per
                // treatment, so with a tolerance of 1e-6 nearly the whole square is too close for
                // estimates to order.
                if (k % 3 == 2)
                    value = -std::log10(0.5) + ls::TreatmentOf(i, j, n) * 1e-7 * near(engine);
                sample.SetY(i, j, value);
            }
        samples.push_back(sample);
    }
    return samples;
}

// Context handed through the callback's untyped pointer. It borrows the observations, which must
// outlive the call, and asked keeps adding up over calls until a new object is made.
struct ExactLookUp {
    const std::vector<double>* observations;
    int asked = 0;
};

double LookUpObservation(const void* context, int cell)
{
    // The callback signature passes a const context, but the counter has to change. Casting const
    // away is valid because the callers create their ExactLookUp as a non-const object.
    auto& lookUp = *static_cast<ExactLookUp*>(const_cast<void*>(context));
    ++lookUp.asked;
    return (*lookUp.observations)[static_cast<std::size_t>(cell)];
}

// Only estimates and a tolerance go in; exact values are available through the callback alone.
// Equal bits therefore show that the cells whose order the estimates leave open were settled from
// the exact values.
TEST(SampleStatistics, FromEstimatesEqualToTheReferenceStatisticsToTheBit)
{
    constexpr double kTolerance = 1e-6;
    for (int n = 3; n <= 7; ++n) { // 7 takes the reference path
        ls::detail::SampleStatistics statistics(n);
        std::mt19937 engine(3000 + n);
        std::uniform_int_distribution<int> error(-9, 9); // in tenths of the tolerance
        std::vector<ls::LatinSquareSample> samples = TestSamples(n);
        for (const auto& sample : CloseSamples(n, kTolerance))
            samples.push_back(sample);
        int index = 0;
        for (const auto& sample : samples) {
            const std::vector<double> observations = RowMajor(sample, n);
            // Errors of either sign, often the largest allowed, so that close
            // neighbours come out of the estimates in the wrong order.
            std::vector<double> estimates;
            // Even samples take errors from -0.9 to 0.9 tolerances, odd ones exactly 0.9 either
            // way, so no estimate leaves the allowed range. Two values 0.3 tolerances apart with
            // errors +0.9 and -0.9 come out reversed, 1.5 tolerances apart. Infinite observations
            // stay infinite.
            for (const double y : observations)
                estimates.push_back(y + (index % 2 == 0 ? error(engine) : (error(engine) > 0 ? 9 : -9)) *
                                            0.1 * kTolerance);
            ExactLookUp lookUp{&observations};
            const Statistics expected = ReferenceStatistics(sample, n);
            const Statistics fast =
                statistics.ComputeFromEstimates(estimates.data(), kTolerance, LookUpObservation, &lookUp);
            EXPECT_TRUE(SameBits(fast.c, expected.c)) << "n " << n << " sample " << index << " C";
            EXPECT_TRUE(SameBits(fast.m, expected.m)) << "n " << n << " sample " << index << " M";
            EXPECT_TRUE(SameBits(fast.z, expected.z)) << "n " << n << " sample " << index << " Z";
            EXPECT_TRUE(SameBits(fast.b, expected.b)) << "n " << n << " sample " << index << " B";
            ++index;
        }
    }
}

// Counts callback calls, since exact values cost extra work and should be fetched only where the
// estimates cannot fix the order.
TEST(SampleStatistics, FromEstimatesAsksOnlyForCloseCells)
{
    constexpr double kTolerance = 1e-6;
    constexpr int n = 6;
    ls::detail::SampleStatistics statistics(n);
    std::vector<double> observations(n * n);
    // 7 and 36 share no factor, so cell * 7 % 36 takes each value from 0 to 35 once. The
    // observations are thus distinct and 0.01 apart, ten thousand tolerances, and no look-up is
    // needed.
    for (int cell = 0; cell < n * n; ++cell)
        observations[static_cast<std::size_t>(cell)] = (cell * 7 % (n * n)) * 0.01;
    ExactLookUp lookUp{&observations};
    statistics.ComputeFromEstimates(observations.data(), kTolerance, LookUpObservation, &lookUp);
    EXPECT_EQ(lookUp.asked, 0);

    // Two cells a tolerance apart, and a third within twice the tolerance of the second.
    observations[4] = observations[9] + kTolerance;
    observations[20] = observations[4] + 1.5 * kTolerance;
    statistics.ComputeFromEstimates(observations.data(), kTolerance, LookUpObservation, &lookUp);
    EXPECT_EQ(lookUp.asked, 3);
}

// Every cell of treatment t in its own band of values: the treatments keep
// their order in every row and column and form one run each, which is where
// Z and M reach their largest values.
ls::LatinSquareSample BandedSample(int n)
{
    ls::LatinSquareSample sample(n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            sample.SetY(i, j, ls::TreatmentOf(i, j, n) * 10.0 + 0.1 * ((i * 7 + j * 3) % n));
    return sample;
}

// Shows both halves of a bound: the banded square attains it, and none of the generated squares
// exceeds it.
TEST(StatisticBounds, ReachedByTreatmentsInBandsAndNeverPassed)
{
    for (int n = 3; n <= 6; ++n) {
        const ls::LatinSquareSample banded = BandedSample(n);
        const Statistics top = ReferenceStatistics(banded, n);
        EXPECT_NEAR(top.z, ls::detail::ZimmermanBound(n), 1e-12) << n;
        EXPECT_NEAR(top.m, ls::detail::SequenceMBound(n), 1e-12) << n;
        for (const auto& sample : TestSamples(n)) {
            const Statistics s = ReferenceStatistics(sample, n);
            // The factor leaves room for rounding only. A NaN would fail the comparison too, so
            // the flat square and those with infinities must also yield real numbers.
            EXPECT_LE(s.z, ls::detail::ZimmermanBound(n) * (1 + 1e-12)) << n;
            EXPECT_LE(s.m, ls::detail::SequenceMBound(n) * (1 + 1e-12)) << n;
        }
    }
}

// Skipping a statistic is allowed only if its largest possible value stays below the critical
// value; otherwise the counted rejections would change.
TEST(StatisticBounds, LeftOutOnlyWhereTheyCanNeverReject)
{
    // At the bound itself a rounding could still reject: kept.
    for (int n = 3; n <= 6; ++n) {
        CriticalValues critical;
        critical.critZ = ls::detail::ZimmermanBound(n);
        critical.critM = ls::detail::SequenceMBound(n);
        ls::detail::WantedStatistics wanted = ls::detail::StatisticsThatCanReject(critical, n);
        EXPECT_TRUE(wanted.z && wanted.m) << n;
        // A thousandth above the bound is well beyond rounding error, so both statistics must now
        // be dropped.
        critical.critZ = ls::detail::ZimmermanBound(n) * 1.001;
        critical.critM = ls::detail::SequenceMBound(n) * 1.001;
        wanted = ls::detail::StatisticsThatCanReject(critical, n);
        EXPECT_FALSE(wanted.z || wanted.m) << n;
    }
    // The study's own critical values: Z never rejects, M not from n = 5 on.
    for (const double level : {0.90, 0.99})
        for (int n = 3; n <= 6; ++n) {
            ls::PowerSettings settings;
            settings.n = n;
            settings.level = level;
            const ls::detail::WantedStatistics wanted =
                ls::detail::StatisticsThatCanReject(ls::detail::ComputeCriticalValues(settings), n);
            EXPECT_FALSE(wanted.z) << n << " " << level;
            EXPECT_EQ(wanted.m, n <= 4) << n << " " << level;
        }
}

// Leaving out Z or M must not disturb C and B, and the skipped fields must be NaN so that they
// cannot pass for a computed value.
TEST(SampleStatistics, LeftOutStatisticsAreNaNAndTheOthersUnchanged)
{
    for (int n = 3; n <= 6; ++n)
        for (const ls::detail::WantedStatistics wanted :
             {ls::detail::WantedStatistics{false, true}, ls::detail::WantedStatistics{true, false},
              ls::detail::WantedStatistics{false, false}}) {
            ls::detail::SampleStatistics all(n);
            ls::detail::SampleStatistics some(n, wanted);
            for (const auto& sample : TestSamples(n)) {
                const Statistics expected = all.Compute(RowMajor(sample, n).data());
                const Statistics got = some.Compute(RowMajor(sample, n).data());
                ASSERT_TRUE(SameBits(got.c, expected.c) && SameBits(got.b, expected.b)) << n;
                ASSERT_TRUE(wanted.m ? SameBits(got.m, expected.m) : std::isnan(got.m)) << n;
                ASSERT_TRUE(wanted.z ? SameBits(got.z, expected.z) : std::isnan(got.z)) << n;
            }
        }
}

// The running sums are about 0.1, 0.3, 0.5 and 1.0. A sum equal to the level counts as reached, so
// level 0.1 gives 1.0, while 0.2 has to go on to 2.0.
TEST(ExactQuantile, FirstValueWhoseRunningSumReachesTheLevel)
{
    ls::ExactDistribution distribution;
    distribution.value = {1.0, 2.0, 3.0, 4.0};
    distribution.prob = {0.1, 0.2, 0.2, 0.5};
    struct Case {
        double level;
        double expected;
    };
    const Case cases[] = {
        {0.05, 1.0}, {0.1, 1.0}, {0.2, 2.0},
        {0.3, 2.0}, // 0.1 + 0.2 rounds above 0.3: the double sums decide
        {0.5, 3.0},  {0.95, 4.0}, {1.5, 4.0}, // never reached: the last value
    };
    for (const Case& c : cases)
        EXPECT_EQ(ls::detail::ExactQuantile(distribution, c.level), c.expected) << c.level;
}

// The source of the critical values changes with n: exact distributions for C and M at 3,
// simulation and a fixed M at 4, an F quantile for M at 5 and 6.
TEST(CriticalValues, BySizeAndLevel)
{
    for (const double level : {0.90, 0.95, 0.98, 0.99}) {
        ls::PowerSettings settings;
        settings.level = level;

        settings.n = 3;
        std::uint64_t before = ls::RuntimeRandomDraws();
        CriticalValues critical = ls::detail::ComputeCriticalValues(settings);
        // At n = 3 the critical values must come without a single draw from the integer generator.
        EXPECT_EQ(ls::RuntimeRandomDraws(), before);
        EXPECT_EQ(critical.critB, ls::ChiSquareQuantile(level, 2));
        // The degrees of freedom are n - 1 and n * (n - 1), here 2 and 6.
        EXPECT_EQ(critical.critZ, ls::FQuantile(level, 2, 6));
        struct Exact {
            ls::SequenceStatistic statistic;
            double critical;
        };
        for (const Exact& exact : {Exact{ls::SequenceC, critical.critC}, Exact{ls::SequenceM, critical.critM}}) {
            const ls::ExactDistribution distribution = ls::BuildExactDistribution(exact.statistic, 3);
            // Exact equality is intended: the critical value has to be one of the distribution's
            // own values, not something interpolated between two of them.
            const auto at = std::find(distribution.value.begin(), distribution.value.end(), exact.critical);
            ASSERT_NE(at, distribution.value.end()) << level;
            // Adds the probabilities in the order of the values. The sum before the critical value
            // must be below the level and the sum including it must reach it, which makes it the
            // first value that does.
            double below = 0.0;
            for (auto it = distribution.value.begin(); it != at; ++it)
                below = below + distribution.prob[it - distribution.value.begin()];
            EXPECT_LT(below, level);
            EXPECT_GE(below + distribution.prob[at - distribution.value.begin()], level);
        }

        settings.n = 4;
        // The count is read again right before the call, so that the difference covers this
        // computation alone: 5000 times the 16 cells of a square, 80000 draws.
        before = ls::RuntimeRandomDraws();
        critical = ls::detail::ComputeCriticalValues(settings);
        EXPECT_EQ(ls::RuntimeRandomDraws() - before, 5000u * 16u);
        EXPECT_EQ(critical.critM, 0.8476);
        // From here critC is a standard normal quantile rather than a value of C, which is why a
        // positive mean and standard deviation of C are needed beside it.
        EXPECT_EQ(critical.critC, ls::NormalQuantile(level));
        EXPECT_GT(critical.meanC, 0.0);
        EXPECT_GT(critical.sdC, 0.0);

        for (const int n : {5, 6}) {
            settings.n = n;
            critical = ls::detail::ComputeCriticalValues(settings);
            EXPECT_EQ(critical.critM, ls::FQuantile(level, n - 1, n * (n - 1)));
            EXPECT_EQ(critical.critB, ls::ChiSquareQuantile(level, n - 1));
        }
    }
}

// The differences come from repeated addition, not from k * 0.05, and the rounding errors that
// gathers are part of the expected result.
TEST(StudyDifferences, AccumulatedSteps)
{
    const std::vector<double> differences = ls::detail::StudyDifferences();
    ASSERT_EQ(differences.size(), 21u);
    EXPECT_EQ(differences.front(), 0.0);
    // Three additions of 0.05 end just above 0.15 and twenty just above 1. FloatToStr must still
    // print them as 0.15 and 1, as checked below.
    EXPECT_GT(differences[3], 0.15);
    EXPECT_GT(differences.back(), 1.0);
    for (std::size_t k = 0; k < differences.size(); ++k) {
        double expected = 0.0;
        for (std::size_t step = 0; step < k; ++step)
            expected = expected + 0.05;
        EXPECT_EQ(differences[k], expected);
    }
    EXPECT_EQ(ls::FloatToStr(differences[1], ','), "0,05");
    EXPECT_EQ(ls::FloatToStr(differences[3], '.'), "0.15");
    EXPECT_EQ(ls::FloatToStr(differences.back(), '.'), "1");
}

// The trials written the plain way, with the statistics of the core: one
// SimulatedSample and four separate statistics per trial.
std::vector<ls::PowerRow> PlainTrials(const ls::PowerSettings& settings, const CriticalValues& critical)
{
    std::vector<ls::PowerRow> rows;
    ls::LatinSquareSample sample(settings.n);
    for (const double dif : ls::detail::StudyDifferences()) {
        ls::detail::Rejections rejections;
        for (int trial = 0; trial < settings.trials; ++trial) {
            ls::SimulatedSample(settings.n, dif, settings.distribution, sample);
            rejections += ls::detail::Judge(ReferenceStatistics(sample, settings.n), critical, settings.n);
        }
        rows.push_back(ls::detail::MakePowerRow(dif, rejections, settings.trials));
    }
    return rows;
}

// Takes a copy because it sorts. With an even count it returns the upper of the two middle values;
// the list must not be empty.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Critical values near the medians of the statistics under a moderate
// difference, so that every statistic's rejections depend on its value.
CriticalValues MedianCriticalValues(int n, int distribution)
{
    std::vector<double> c, m, z, b;
    // Reseeds the shared uniform generator and leaves it moved on, so callers have to seed again
    // before the run they want to compare.
    ls::SeedUniform(9);
    ls::LatinSquareSample sample(n);
    for (int k = 0; k < 301; ++k) {
        ls::SimulatedSample(n, 0.3, distribution, sample);
        const Statistics s = ReferenceStatistics(sample, n);
        c.push_back(s.c);
        m.push_back(s.m);
        z.push_back(s.z);
        b.push_back(s.b);
    }
    CriticalValues critical;
    critical.critZ = Median(z);
    critical.critB = Median(b);
    critical.critM = Median(m);
    // For n above 3 the median of C goes in as the mean with a critical value of 0, which puts the
    // threshold at the median again. At n = 3 critC itself is the median.
    critical.meanC = Median(c);
    critical.sdC = 0.01;
    critical.critC = n <= 3 ? Median(c) : 0.0;
    return critical;
}

// The size check comes first because the loop indexes both lists by the length of a.
bool SameRows(const std::vector<ls::PowerRow>& a, const std::vector<ls::PowerRow>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (!SameBits(a[k].dif, b[k].dif) || !SameBits(a[k].pC, b[k].pC) || !SameBits(a[k].pM, b[k].pM) ||
            !SameBits(a[k].pB, b[k].pB) || !SameBits(a[k].pZ, b[k].pZ))
            return false;
    return true;
}

// However the work is split, the rows must arrive in order with identical bits, and the uniform
// generator must end where a single sequential run would leave it.
TEST(PowerTrials, SameRowsAsThePlainTrialsForAnyThreadCount)
{
    for (int n = 3; n <= 6; ++n)
        for (const int distribution : {ls::kUniformData, ls::kExponentialData, ls::kTriangularData}) {
            ls::PowerSettings settings;
            settings.n = n;
            // Blocks end inside a difference; with 450 trials there are more
            // blocks than buffers, so buffers are reused.
            settings.trials = n == 3 || n == 6 ? 450 : 150;
            settings.distribution = distribution;
            const CriticalValues critical = MedianCriticalValues(n, distribution);

            ls::SeedUniform(31 + n);
            const std::vector<ls::PowerRow> plain = PlainTrials(settings, critical);
            // Informative counts: neither none nor all rejected everywhere.
            EXPECT_GT(plain.back().pB, plain.front().pB);
            EXPECT_LT(plain.front().pZ, 1.0);

            for (const int threads : {1, 3, 8}) {
                // Each thread count restarts from the seed used for the plain trials; without this
                // the second run would continue the sequence and give other rows.
                ls::SeedUniform(31 + n);
                const MersenneTwister69069 before = ls::detail::UniformGenerator();
                std::vector<ls::PowerRow> rows;
                ls::detail::RunPowerTrials(settings, critical, threads,
                                           [&rows](const ls::PowerRow& row) { rows.push_back(row); });
                // One draw per cell: for n = 3 and 450 trials, 21 * 450 * 9 = 85050.
                EXPECT_TRUE(MovedOnBy(before, 21u * settings.trials * n * n));
                EXPECT_TRUE(SameRows(rows, plain))
                    << "n " << n << " distribution " << distribution << " threads " << threads;
            }
        }
}

// Both sinks write into one events list, which is what lets a test see whether a row came before
// or after its log lines.
struct StudyRecord {
    std::vector<std::string> events; // log lines, and "<row>" where a row arrived
    std::vector<ls::PowerRow> rows;
};

// Does not seed, so the result depends on where the uniform generator stands when it is called.
StudyRecord RecordStudy(const ls::PowerSettings& settings, char separator, int threads = 1)
{
    StudyRecord record;
    ls::PowerStudy(
        settings, "Distribución Uniforme", [&record](const std::string& line) { record.events.push_back(line); },
        [&record](const ls::PowerRow& row) {
            record.events.push_back("<row>");
            record.rows.push_back(row);
        },
        separator, threads);
    return record;
}

TEST(PowerStudy, LogLayoutWithRowsBeforeTheirLines)
{
    ls::PowerSettings settings;
    settings.n = 3;
    settings.trials = 1000;
    const StudyRecord record = RecordStudy(settings, ',');
    // Five opening lines plus six for each of the 21 differences make 131 lines; the 21 row
    // markers bring the events to 152.
    ASSERT_EQ(record.events.size(), 131u + 21u);
    EXPECT_EQ(record.events[0], "Iniciado análisis de potencia (Cuadrado tamaño 3), 1000 pruebas...");
    EXPECT_EQ(record.events[1], "Datos provenientes de Distribución Uniforme");
    EXPECT_EQ(record.events[2], "Calculando valores críticos...");
    EXPECT_EQ(record.events[3], "Comenzando las pruebas...");
    EXPECT_EQ(record.events[4], "");
    ASSERT_EQ(record.rows.size(), 21u);
    for (std::size_t d = 0; d < 21; ++d) {
        // Each difference takes seven events, the marker and six lines. The second block starts at
        // 12, so its heading is event 13.
        const std::size_t at = 5 + d * 7;
        const ls::PowerRow& row = record.rows[d];
        EXPECT_EQ(record.events[at], "<row>");
        EXPECT_EQ(record.events[at + 1], "Potencias con dif = " + ls::FloatToStr(row.dif, ',') + " : ");
        EXPECT_EQ(record.events[at + 2], "C : " + ls::FloatToStr(row.pC, ','));
        EXPECT_EQ(record.events[at + 3], "M : " + ls::FloatToStr(row.pM, ','));
        EXPECT_EQ(record.events[at + 4], "B : " + ls::FloatToStr(row.pB, ','));
        EXPECT_EQ(record.events[at + 5], "Z : " + ls::FloatToStr(row.pZ, ','));
        EXPECT_EQ(record.events[at + 6], "");
    }
    EXPECT_EQ(record.events[5 + 7 + 1], "Potencias con dif = 0,05 : ");
    EXPECT_EQ(record.events[5 + 20 * 7 + 1], "Potencias con dif = 1 : ");
    // Zimmerman's Z never reaches its F critical value.
    for (const auto& row : record.rows)
        EXPECT_EQ(row.pZ, 0.0);
    // The rank and sequence tests gain power with the difference.
    EXPECT_GT(record.rows.back().pB, 0.9);
    EXPECT_LT(record.rows.front().pB, 0.2);
    EXPECT_GT(record.rows.back().pC, record.rows.front().pC);
}

// Separates the two generators: the trials use the uniform one, and the integer one is needed only
// for the critical values at n = 4.
TEST(PowerStudy, PowersAreCountsOverTrials)
{
    ls::PowerSettings settings;
    settings.n = 4;
    settings.trials = 500;
    settings.distribution = ls::kExponentialData;
    const MersenneTwister69069 uniformBefore = ls::detail::UniformGenerator();
    const std::uint64_t integerBefore = ls::RuntimeRandomDraws();
    std::uint64_t integerAtFirstRow = 0;
    std::vector<ls::PowerRow> rows;
    int lines = 0;
    ls::PowerStudy(
        settings, "Distribución Exponencial", [&lines](const std::string&) { ++lines; },
        [&](const ls::PowerRow& row) {
            // By the first row the critical values are finished, so a reading taken here splits
            // their draws from any made during the trials.
            if (rows.empty())
                integerAtFirstRow = ls::RuntimeRandomDraws();
            rows.push_back(row);
        },
        '.', 2);
    EXPECT_EQ(lines, 131);
    EXPECT_TRUE(MovedOnBy(uniformBefore, 21u * 500u * 16u));
    EXPECT_EQ(integerAtFirstRow - integerBefore, 5000u * 16u);
    EXPECT_EQ(ls::RuntimeRandomDraws(), integerAtFirstRow);
    for (const auto& row : rows)
        for (const double power : {row.pC, row.pM, row.pB, row.pZ}) {
            // Both directions are checked: the power times 500 is a whole number, and dividing
            // that number by 500 gives back the same double.
            const double count = power * 500;
            EXPECT_EQ(count, std::round(count)) << power;
            EXPECT_EQ(power, std::round(count) / 500) << power;
        }
    EXPECT_GT(rows.back().pM, 0.0); // n = 4: M can pass 0.8476
}

// A study does not reseed on its own, so two in a row differ. After equal seeds, one thread and
// four must log the same events.
TEST(PowerStudy, SecondStudyContinuesTheSequence)
{
    ls::PowerSettings settings;
    settings.n = 3;
    settings.trials = 200;
    const std::uint64_t before = ls::RuntimeRandomDraws();
    const StudyRecord first = RecordStudy(settings, '.');
    const StudyRecord second = RecordStudy(settings, '.');
    EXPECT_EQ(ls::RuntimeRandomDraws(), before); // n = 3 leaves the integer generator alone
    EXPECT_EQ(first.events.size(), second.events.size());
    EXPECT_NE(first.events, second.events);

    ls::SeedUniform(5);
    const StudyRecord seeded = RecordStudy(settings, '.', 1);
    ls::SeedUniform(5);
    EXPECT_EQ(RecordStudy(settings, '.', 4).events, seeded.events);
}

// Null sinks are accepted and the trials still run in full: 21 * 10 * 9 = 1890 draws, with the
// default size of 3.
TEST(PowerStudy, WithoutSinks)
{
    ls::PowerSettings settings;
    settings.trials = 10;
    const MersenneTwister69069 before = ls::detail::UniformGenerator();
    ls::PowerStudy(settings, "Distribución Uniforme", nullptr, nullptr, '.', 2);
    EXPECT_TRUE(MovedOnBy(before, 21u * 10u * 9u));
}

// An exception from the row sink must reach the caller of PowerStudy even with workers still busy,
// and no further row may be delivered after it.
TEST(PowerStudy, ThrowingRowSinkStopsTheThreads)
{
    ls::PowerSettings settings;
    settings.trials = 2000; // more blocks than buffers
    int rows = 0;
    const auto sink = [&rows](const ls::PowerRow&) {
        if (++rows == 3)
            throw std::runtime_error("window closed");
    };
    EXPECT_THROW(ls::PowerStudy(settings, "Distribución Uniforme", nullptr, sink, '.', 6), std::runtime_error);
    EXPECT_EQ(rows, 3);
}

// An unknown distribution code ends the process with exit code 1 and a message on standard error
// instead of throwing, so it can only be tested in a child process.
TEST(PowerStudyDeathTest, BadDistributionCodeIsFatal)
{
    // This style runs the test program anew for the child instead of continuing from a bare fork,
    // which is unreliable once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ls::PowerSettings settings;
    settings.distribution = 5;
    EXPECT_EXIT(ls::PowerStudy(settings, "?", nullptr, nullptr, '.', 2), ::testing::ExitedWithCode(1),
                "Error Fatal");
}

} // namespace
