#include "core/statistics/randomization_decision.h"
#include "core/statistics/bennett.h"
#include "core/statistics/distributions.h"
#include "core/text/format.h"
#include "core/square/layout.h"
#include "core/power/power.h"
#include "core/power/power_detail.h"
#include "core/random/runtime_random.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"
#include "core/power/simulated_sample.h"
#include "core/random/uniform.h"
#include "core/statistics/zimmerman.h"
#include "core/text/report_lines.h"

#include "../../generator_position.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using ls::detail::CriticalValues;
using ls::detail::MersenneTwister69069;
using ls::detail::Statistics;

// The critical values as a program's first study finds them.
CriticalValues ComputeCriticalValues(const ls::PowerSettings& settings)
{
    ls::RuntimeRandomGenerator integer;
    return ls::detail::ComputeCriticalValues(settings, integer);
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

Statistics ReferenceStatistics(const ls::LatinSquareSample& sample, int n)
{
    const ls::TreatmentLayout layout = ls::TreatmentLayout::Cyclic(n);
    ls::WorkArea work;
    return {ls::StatisticC(sample, layout, work), ls::StatisticM(sample, layout, work),
            ls::ZimmermanStatistic(sample, layout), ls::BennettStatistic(sample, layout)};
}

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
    std::mt19937 engine(1000 + n);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::uniform_int_distribution<int> level(0, 3);
    std::vector<ls::LatinSquareSample> samples;
    for (int k = 0; k < 600; ++k) {
        ls::LatinSquareSample sample(n);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                double value = uniform(engine) + ls::TreatmentOf(i, j, n) * 0.1 * (k % 5);
                if (k % 4 == 3)
                    value = -std::log10(uniform(engine)) + ls::TreatmentOf(i, j, n) * 0.2 * (k % 3);
                if (k % 3 == 1)
                    value = level(engine) * 0.5;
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
                const double base = 1.0 + near(engine) * 0.25;
                double value = base + near(engine) * 0.1 * tolerance;
                if (k % 3 == 1)
                    value = base + chain(engine) * 1.5 * tolerance;
                if (k % 3 == 2)
                    value = -std::log10(0.5) + ls::TreatmentOf(i, j, n) * 1e-7 * near(engine);
                sample.SetY(i, j, value);
            }
        samples.push_back(sample);
    }
    return samples;
}

struct ExactLookUp {
    const std::vector<double>* observations;
    int asked = 0;
};

double LookUpObservation(const void* context, int cell)
{
    auto& lookUp = *static_cast<ExactLookUp*>(const_cast<void*>(context));
    ++lookUp.asked;
    return (*lookUp.observations)[static_cast<std::size_t>(cell)];
}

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

TEST(SampleStatistics, FromEstimatesAsksOnlyForCloseCells)
{
    constexpr double kTolerance = 1e-6;
    constexpr int n = 6;
    ls::detail::SampleStatistics statistics(n);
    std::vector<double> observations(n * n);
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

TEST(StatisticBounds, ReachedByTreatmentsInBandsAndNeverPassed)
{
    for (int n = 3; n <= 6; ++n) {
        const ls::LatinSquareSample banded = BandedSample(n);
        const Statistics top = ReferenceStatistics(banded, n);
        EXPECT_NEAR(top.z, ls::ZimmermanBound(n), 1e-12) << n;
        EXPECT_NEAR(top.m, ls::SequenceMBound(n), 1e-12) << n;
        for (const auto& sample : TestSamples(n)) {
            const Statistics s = ReferenceStatistics(sample, n);
            EXPECT_LE(s.z, ls::ZimmermanBound(n) * (1 + 1e-12)) << n;
            EXPECT_LE(s.m, ls::SequenceMBound(n) * (1 + 1e-12)) << n;
        }
    }
}

TEST(StatisticBounds, LeftOutOnlyWhereTheyCanNeverReject)
{
    // At the bound itself a rounding could still reject: kept.
    for (int n = 3; n <= 6; ++n) {
        CriticalValues critical;
        critical.critZ = ls::ZimmermanBound(n);
        critical.critM = ls::SequenceMBound(n);
        ls::detail::WantedStatistics wanted = ls::detail::StatisticsThatCanReject(critical, n);
        EXPECT_TRUE(wanted.z && wanted.m) << n;
        critical.critZ = ls::ZimmermanBound(n) * 1.001;
        critical.critM = ls::SequenceMBound(n) * 1.001;
        wanted = ls::detail::StatisticsThatCanReject(critical, n);
        EXPECT_FALSE(wanted.z || wanted.m) << n;
    }
    // The study's own critical values: Z never rejects, M not from n = 5 on.
    for (const double level : {0.90, 0.99})
        for (int n = 3; n <= 6; ++n) {
            ls::PowerSettings settings;
            settings.critical = ls::PowerCritical::kApproximation;
            settings.n = n;
            settings.level = level;
            const ls::detail::WantedStatistics wanted =
                ls::detail::StatisticsThatCanReject(ComputeCriticalValues(settings), n);
            EXPECT_FALSE(wanted.z) << n << " " << level;
            EXPECT_EQ(wanted.m, n <= 4) << n << " " << level;
        }
}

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

// Quantiles from R (qchisq, qf, qnorm), the exact quantiles of C and M for
// n = 3 from an enumeration of the 1680 sequences in R, and the null moments
// of C for n = 4 from 200,000 uniform arrangements in R.
TEST(CriticalValues, BySizeAndLevel)
{
    struct Quantiles {
        int n;
        double level;
        double chiSquare; // qchisq(level, n - 1)
        double f;         // qf(level, n - 1, n (n - 1))
        double normal;    // qnorm(level)
    };
    const Quantiles quantiles[] = {
        {3, 0.90, 4.6051701859880918, 3.4633040700956514, 1.2815515655446008},
        {4, 0.90, 6.2513886311703235, 2.6055249208306783, 1.2815515655446008},
        {5, 0.90, 7.7794403397348599, 2.2489344017730426, 1.2815515655446008},
        {6, 0.90, 9.2363568997811196, 2.0492460806857693, 1.2815515655446008},
        {3, 0.95, 5.9914645471079799, 5.1432528497847176, 1.6448536269514715},
        {4, 0.95, 7.8147279032511792, 3.4902948194976036, 1.6448536269514715},
        {5, 0.95, 9.487729036781154, 2.8660814020156589, 1.6448536269514715},
        {6, 0.95, 11.070497693516351, 2.5335545475592709, 1.6448536269514715},
        {3, 0.98, 7.8240460108562901, 8.0520944959211569, 2.0537489106318221},
        {4, 0.98, 9.8374093111925927, 4.8144800848942584, 2.0537489106318221},
        {5, 0.98, 11.667843403834778, 3.7312501733341574, 2.0537489106318221},
        {6, 0.98, 13.388222599036343, 3.1878036654313924, 2.0537489106318221},
        {3, 0.99, 9.2103403719761818, 10.924766500838333, 2.3263478740408408},
        {4, 0.99, 11.34486673014437, 5.9525446815458665, 2.3263478740408408},
        {5, 0.99, 13.276704135987622, 4.4306901614377754, 2.3263478740408408},
        {6, 0.99, 15.086272469388987, 3.6990188114125719, 2.3263478740408408},
    };
    // For n = 3: the first value whose exact cumulative probability reaches
    // the level. At 0.90 and 0.95 it reaches the level exactly (1512 and
    // 1596 of 1680 sequences), so the rounding of the double sums decides
    // between that value and the next one.
    struct Exact {
        double level;
        double c, nextC;
        double m, nextM;
    };
    const Exact exact[] = {
        {0.90, 91.0 / 720, 23.0 / 168, 309.0 / 449, 201.0 / 287},
        {0.95, 235.0 / 1512, 23.0 / 144, 273.0 / 326, 147.0 / 170},
        {0.98, 5.0 / 28, 5.0 / 28, 75.0 / 74, 75.0 / 74},
        {0.99, 53.0 / 270, 53.0 / 270, 129.0 / 122, 129.0 / 122},
    };
    const auto near = [](double actual, double expected) {
        return std::fabs(actual - expected) <= 1e-12 * std::fabs(expected);
    };
    for (const Quantiles& q : quantiles) {
        SCOPED_TRACE("n=" + std::to_string(q.n) + " level=" + std::to_string(q.level));
        ls::PowerSettings settings;
        settings.critical = ls::PowerCritical::kApproximation;
        settings.n = q.n;
        settings.level = q.level;
        ls::RuntimeRandomGenerator integer;
        const CriticalValues critical = ls::detail::ComputeCriticalValues(settings, integer);
        EXPECT_NEAR(critical.critB, q.chiSquare, 1e-9 * q.chiSquare);
        EXPECT_NEAR(critical.critZ, q.f, 1e-9 * q.f);
        if (q.n == 3) {
            EXPECT_TRUE(integer == ls::RuntimeRandomGenerator());
            const Exact& e = *std::find_if(std::begin(exact), std::end(exact),
                                           [&](const Exact& x) { return x.level == q.level; });
            EXPECT_TRUE(near(critical.critC, e.c) || near(critical.critC, e.nextC)) << critical.critC;
            EXPECT_TRUE(near(critical.critM, e.m) || near(critical.critM, e.nextM)) << critical.critM;
            continue;
        }
        EXPECT_TRUE(IntegerGeneratorMovedOnBy(ls::RuntimeRandomGenerator(), integer, 5000u * q.n * q.n));
        EXPECT_NEAR(critical.critC, q.normal, 1e-9);
        EXPECT_EQ(critical.critM, q.n == 4 ? 0.8476 : critical.critZ);
        if (q.n == 4) {
            // 5000 null samples: the standard error is below 0.001 for both.
            EXPECT_NEAR(critical.meanC, 0.0642, 0.004);
            EXPECT_NEAR(critical.sdC, 0.0469, 0.004);
        }
    }
}

// The 21 differences as accumulating 0.05 in double precision gives them
// (computed in Python), printed with 17 significant digits.
TEST(StudyDifferences, AccumulatedSteps)
{
    const std::vector<double> expected = {
        0.0, 0.05, 0.1, 0.15000000000000002, 0.2, 0.25, 0.3, 0.35, 0.39999999999999997, 0.44999999999999996,
        0.49999999999999994, 0.5499999999999999, 0.6, 0.65, 0.7000000000000001, 0.7500000000000001,
        0.8000000000000002, 0.8500000000000002, 0.9000000000000002, 0.9500000000000003, 1.0000000000000002,
    };
    EXPECT_EQ(ls::detail::StudyDifferences(), expected);
    EXPECT_EQ(ls::FloatToStr(expected[1], ','), "0,05");
    EXPECT_EQ(ls::FloatToStr(expected[3], '.'), "0.15");
    EXPECT_EQ(ls::FloatToStr(expected.back(), '.'), "1");
}

// The trials written the plain way, with the statistics of the core: one
// SimulatedSample and four separate statistics per trial.
std::vector<ls::PowerRow> PlainTrials(const ls::PowerSettings& settings, const CriticalValues& critical,
                                      ls::UniformGenerator& generator)
{
    std::vector<ls::PowerRow> rows;
    ls::LatinSquareSample sample(settings.n);
    for (const double dif : ls::detail::StudyDifferences()) {
        ls::detail::Rejections rejections;
        for (int trial = 0; trial < settings.trials; ++trial) {
            ls::SimulatedSample(generator, settings.n, dif, settings.distribution, sample);
            rejections += ls::detail::Judge(ReferenceStatistics(sample, settings.n), critical, settings.n);
        }
        rows.push_back(ls::detail::MakePowerRow(dif, rejections, settings.trials));
    }
    return rows;
}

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
    ls::UniformGenerator generator;
    generator.Seed(9);
    ls::LatinSquareSample sample(n);
    for (int k = 0; k < 301; ++k) {
        ls::SimulatedSample(generator, n, 0.3, distribution, sample);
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
    critical.meanC = Median(c);
    critical.sdC = 0.01;
    critical.critC = n <= 3 ? Median(c) : 0.0;
    return critical;
}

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

TEST(PowerTrials, SameRowsAsThePlainTrialsForAnyThreadCount)
{
    for (int n = 3; n <= 6; ++n)
        for (const int distribution : {ls::kUniformData, ls::kExponentialData, ls::kTriangularData}) {
            ls::PowerSettings settings;
            settings.critical = ls::PowerCritical::kApproximation;
            settings.n = n;
            // Just over 2^20 words a study, enough for eight stretches (one
            // per 2^17 words), so with 8 threads the stretches begin inside a
            // difference. No count is a multiple of the 64-sample chunk, so
            // chunks end inside a difference too.
            settings.trials = std::array{5600, 3150, 2000, 1400}[n - 3];
            settings.distribution = distribution;
            const CriticalValues critical = MedianCriticalValues(n, distribution);

            ls::UniformGenerator seeded;
            seeded.Seed(31 + n);
            ls::UniformGenerator plainGenerator = seeded;
            const std::vector<ls::PowerRow> plain = PlainTrials(settings, critical, plainGenerator);
            // Informative counts: neither none nor all rejected everywhere.
            EXPECT_GT(plain.back().pB, plain.front().pB);
            EXPECT_LT(plain.front().pZ, 1.0);

            for (const int threads : {1, 3, 8}) {
                ls::UniformGenerator generator = seeded;
                std::vector<ls::PowerRow> rows;
                // Holding up the first row keeps the calling thread in its
                // stretch; with 3 threads what is left of it is worth a jump,
                // so the others, done with theirs, take over its back half.
                ls::detail::RunPowerTrials(settings, critical, generator, threads, [&rows](const ls::PowerRow& row) {
                    if (rows.empty())
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    rows.push_back(row);
                });
                EXPECT_TRUE(MovedOnBy(seeded, generator, 21u * settings.trials * n * n));
                EXPECT_TRUE(SameFuture(generator, plainGenerator));
                EXPECT_TRUE(SameRows(rows, plain))
                    << "n " << n << " distribution " << distribution << " threads " << threads;
            }
        }
}

// The calling thread hands on the first row while it is still in its own
// stretch; a sink that holds it up there leaves the rest of that stretch to
// the threads that finish theirs, which take it over half by half.
TEST(PowerTrials, AHeldUpStretchIsFinishedByTheOthers)
{
    ls::PowerSettings settings;
    settings.critical = ls::PowerCritical::kApproximation;
    settings.n = 4;
    settings.trials = 10'000;
    const CriticalValues critical = MedianCriticalValues(settings.n, ls::kUniformData);
    std::vector<ls::PowerRow> oneThread;
    ls::UniformGenerator before;
    before.Seed(8);
    ls::UniformGenerator after = before;
    ls::detail::RunPowerTrials(settings, critical, after, 1,
                               [&](const ls::PowerRow& row) { oneThread.push_back(row); });

    std::vector<ls::PowerRow> rows;
    ls::UniformGenerator generator = before;
    ls::detail::RunPowerTrials(settings, critical, generator, 4, [&](const ls::PowerRow& row) {
        if (rows.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        rows.push_back(row);
    });
    EXPECT_TRUE(SameRows(rows, oneThread));
    EXPECT_TRUE(MovedOnBy(before, generator, 21u * 10'000u * 16u));
    EXPECT_TRUE(SameFuture(after, generator));
}

struct StudyRecord {
    std::vector<std::string> events; // log lines, and "<row>" where a row arrived
    std::vector<ls::PowerRow> rows;
};

StudyRecord RecordStudy(const ls::PowerSettings& settings, char separator, ls::PowerGenerators& generators,
                        int threads = 1)
{
    StudyRecord record;
    ls::PowerStudy(
        settings, "Distribución Uniforme", [&record](const std::string& line) { record.events.push_back(line); },
        [&record](const ls::PowerRow& row) {
            record.events.push_back("<row>");
            record.rows.push_back(row);
        },
        separator, generators, threads);
    return record;
}

TEST(PowerStudy, LogLayoutWithRowsBeforeTheirLines)
{
    ls::PowerSettings settings;
    settings.critical = ls::PowerCritical::kApproximation;
    settings.n = 3;
    settings.trials = 1000;
    ls::PowerGenerators generators;
    const StudyRecord record = RecordStudy(settings, ',', generators);
    ASSERT_EQ(record.events.size(), 131u + 21u);
    EXPECT_EQ(record.events[0], "Iniciado análisis de potencia (Cuadrado tamaño 3), 1000 pruebas...");
    EXPECT_EQ(record.events[1], "Datos provenientes de Distribución Uniforme");
    EXPECT_EQ(record.events[2], "Calculando valores críticos...");
    EXPECT_EQ(record.events[3], "Comenzando las pruebas...");
    EXPECT_EQ(record.events[4], "");
    ASSERT_EQ(record.rows.size(), 21u);
    for (std::size_t d = 0; d < 21; ++d) {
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

TEST(PowerStudy, PowersAreCountsOverTrials)
{
    ls::PowerSettings settings;
    settings.critical = ls::PowerCritical::kApproximation;
    settings.n = 4;
    settings.trials = 500;
    settings.distribution = ls::kExponentialData;
    ls::PowerGenerators generators;
    generators.uniform.Seed(17);
    const ls::PowerGenerators before = generators;
    ls::RuntimeRandomGenerator integerAtFirstRow;
    std::vector<ls::PowerRow> rows;
    int lines = 0;
    ls::PowerStudy(
        settings, "Distribución Exponencial", [&lines](const std::string&) { ++lines; },
        [&](const ls::PowerRow& row) {
            if (rows.empty())
                integerAtFirstRow = generators.integer;
            rows.push_back(row);
        },
        '.', generators, 2);
    EXPECT_EQ(lines, 131);
    EXPECT_TRUE(MovedOnBy(before.uniform, generators.uniform, 21u * 500u * 16u));
    EXPECT_TRUE(generators.integer == integerAtFirstRow);
    EXPECT_TRUE(IntegerGeneratorMovedOnBy(before.integer, generators.integer, 5000u * 16u));
    for (const auto& row : rows)
        for (const double power : {row.pC, row.pM, row.pB, row.pZ}) {
            const double count = power * 500;
            EXPECT_EQ(count, std::round(count)) << power;
            EXPECT_EQ(power, std::round(count) / 500) << power;
        }
    EXPECT_GT(rows.back().pM, 0.0); // n = 4: M can pass 0.8476
}

TEST(PowerStudy, SecondStudyContinuesTheSequence)
{
    ls::PowerSettings settings;
    settings.critical = ls::PowerCritical::kApproximation;
    settings.n = 3;
    settings.trials = 200;
    ls::PowerGenerators generators;
    const StudyRecord first = RecordStudy(settings, '.', generators);
    const StudyRecord second = RecordStudy(settings, '.', generators);
    EXPECT_TRUE(generators.integer == ls::RuntimeRandomGenerator()); // n = 3 leaves the integer generator alone
    EXPECT_EQ(first.events.size(), second.events.size());
    EXPECT_NE(first.events, second.events);
    // A pair of its own starts where the first study started.
    ls::PowerGenerators fresh;
    EXPECT_EQ(RecordStudy(settings, '.', fresh).events, first.events);

    ls::PowerGenerators seeded;
    seeded.uniform.Seed(5);
    ls::PowerGenerators copy = seeded;
    EXPECT_EQ(RecordStudy(settings, '.', copy, 4).events, RecordStudy(settings, '.', seeded, 1).events);
}

TEST(PowerStudy, WithoutSinks)
{
    ls::PowerSettings settings;
    settings.critical = ls::PowerCritical::kApproximation;
    settings.trials = 10;
    ls::PowerGenerators generators;
    ls::PowerStudy(settings, "Distribución Uniforme", nullptr, nullptr, '.', generators, 2);
    EXPECT_TRUE(MovedOnBy(ls::UniformGenerator(), generators.uniform, 21u * 10u * 9u));
}

TEST(PowerStudy, ThrowingRowSinkStopsTheThreads)
{
    ls::PowerSettings settings;
    settings.critical = ls::PowerCritical::kApproximation;
    settings.trials = 2000; // two stretches: the second is still being counted at the third row
    int rows = 0;
    const auto sink = [&rows](const ls::PowerRow&) {
        if (++rows == 3)
            throw std::runtime_error("window closed");
    };
    ls::PowerGenerators generators;
    EXPECT_THROW(ls::PowerStudy(settings, "Distribución Uniforme", nullptr, sink, '.', generators, 6),
                 std::runtime_error);
    EXPECT_EQ(rows, 3);
}

// A study stopped by its caller, at three places: before the trials (in
// the critical values, which draw from the integer generator at n = 4), in
// the middle of the trials on several threads, and as a row is handed on.
TEST(PowerStudy, AStoppedStudyLogsAPrefixAndLeavesBothGeneratorsWhereItFoundThem)
{
    ls::PowerSettings settings;
    settings.critical = ls::PowerCritical::kApproximation;
    settings.n = 4;
    settings.trials = 10'000;
    ls::PowerGenerators generators;
    const ls::PowerGenerators before = generators;
    std::vector<double> reports;
    std::vector<std::string> full;
    std::atomic<bool> never{false};
    ls::Progress watched{[&reports](double done) { reports.push_back(done); }, &never};
    ls::PowerStudy(settings, "Distribución Uniforme", [&full](const std::string& line) { full.push_back(line); },
                   nullptr, '.', generators, 4, watched);
    ASSERT_EQ(full.size(), 131u);
    // The share rises to at most 1, a step at a time, and only a few hundred times.
    ASSERT_GE(reports.size(), 5u);
    EXPECT_LE(reports.size(), 201u);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_GT(reports.front(), 0.0);
    EXPECT_LE(reports.back(), 1.0);
    const ls::PowerGenerators after = generators;

    const struct {
        const char* where;
        int threads;
        double stopAtShare; // stops from the progress report once past it
        int stopAtRow;      // stops from the row sink at this row (1 on)
        std::size_t leastLines;
        std::size_t mostLines;
    } cases[] = {{"before the trials", 4, -1.0, 0, 3, 3},
                 {"amid the trials", 4, 0.3, 0, 5, 130},
                 {"at a row", 1, 2.0, 3, 5 + 3 * 6, 5 + 3 * 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        generators = before;
        std::atomic<bool> stop{c.stopAtShare < 0.0};
        std::vector<std::string> log;
        int rows = 0;
        ls::Progress progress{[&](double done) {
                                  if (done > c.stopAtShare)
                                      stop = true;
                              },
                              &stop};
        EXPECT_THROW(ls::PowerStudy(
                         settings, "Distribución Uniforme", [&log](const std::string& line) { log.push_back(line); },
                         [&](const ls::PowerRow&) {
                             if (++rows == c.stopAtRow)
                                 stop = true;
                         },
                         '.', generators, c.threads, progress),
                     ls::Cancelled);
        EXPECT_LT(rows, 21);
        EXPECT_GE(log.size(), c.leastLines);
        ASSERT_LE(log.size(), c.mostLines);
        EXPECT_TRUE(std::equal(log.begin(), log.end(), full.begin()));
        EXPECT_TRUE(SameFuture(generators.uniform, before.uniform));
        EXPECT_TRUE(generators.integer == before.integer);
    }
    // The next study draws what the stopped one would have drawn.
    std::vector<std::string> again;
    ls::PowerStudy(settings, "Distribución Uniforme", [&again](const std::string& line) { again.push_back(line); },
                   nullptr, '.', generators, 3);
    EXPECT_EQ(again, full);
    EXPECT_TRUE(SameFuture(generators.uniform, after.uniform));
    EXPECT_TRUE(generators.integer == after.integer);
}

TEST(PowerStudyDeathTest, BadDistributionCodeIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ls::PowerSettings settings;
    settings.critical = ls::PowerCritical::kApproximation;
    settings.distribution = 5;
    ls::PowerGenerators generators;
    EXPECT_EXIT(ls::PowerStudy(settings, "?", nullptr, nullptr, '.', generators, 2), ::testing::ExitedWithCode(1),
                "Error Fatal");
}

// Studies with generators of their own share nothing: two run at once, each
// on several threads, while C tests draw their null samples beside them,
// give what each gives run alone. n = 4 draws from both generators.
TEST(PowerStudy, StudiesRunAtOnceGiveWhatEachGivesAlone)
{
    ls::PowerSettings uniform;
    uniform.critical = ls::PowerCritical::kApproximation; // C's null samples draw from the integer generator
    uniform.n = 4;
    uniform.trials = 10000;
    ls::PowerSettings triangular = uniform;
    triangular.n = 5;
    triangular.distribution = ls::kTriangularData;
    const auto run = [](const ls::PowerSettings& settings, ls::PowerGenerators& generators) {
        std::vector<std::string> log;
        ls::PowerStudy(settings, "Distribución", [&log](const std::string& line) { log.push_back(line); }, nullptr,
                       '.', generators, 3);
        return log;
    };
    ls::LatinSquareSample sample(5);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 5; ++j)
            sample.SetY(i, j, (i * 7 + j * 3) % 11);
    const ls::TreatmentLayout cyclic = ls::TreatmentLayout::Cyclic(5);

    ls::PowerGenerators aloneFirst;
    ls::PowerGenerators aloneSecond;
    aloneSecond.uniform.Seed(99);
    const ls::PowerGenerators startSecond = aloneSecond;
    const std::vector<std::string> first = run(uniform, aloneFirst);
    const std::vector<std::string> second = run(triangular, aloneSecond);
    const ls::ReportLines cAlone = ls::CTest(sample, cyclic, 0.05, '.').lines;
    ASSERT_NE(first, second);

    for (int round = 0; round < 2; ++round) {
        ls::PowerGenerators a;
        ls::PowerGenerators b = startSecond;
        std::vector<std::string> logA, logB;
        ls::ReportLines cBeside;
        std::thread threadA([&] { logA = run(uniform, a); });
        std::thread threadB([&] { logB = run(triangular, b); });
        std::thread threadC([&] { cBeside = ls::CTest(sample, cyclic, 0.05, '.').lines; });
        threadA.join();
        threadB.join();
        threadC.join();
        EXPECT_EQ(logA, first) << round;
        EXPECT_EQ(logB, second) << round;
        EXPECT_EQ(cBeside, cAlone) << round;
        EXPECT_TRUE(SameFuture(a.uniform, aloneFirst.uniform));
        EXPECT_TRUE(a.integer == aloneFirst.integer);
        EXPECT_TRUE(SameFuture(b.uniform, aloneSecond.uniform));
        EXPECT_TRUE(b.integer == aloneSecond.integer);
    }
}

} // namespace
