#include "core/statistics/distributions.h"
#include "core/text/format.h"
#include "core/statistics/exact_distribution.h"
#include "core/square/layout.h"
#include "core/random/runtime_random.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"

#include "../rank_test_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using ls::LatinSquareSample;
using ls::SampleFromRows;
using ls::SequenceTestResult;
using namespace ls::rank_fixtures;

// A square of size n in which treatment t holds the n values above those of t - 1.
LatinSquareSample TreatmentOrderedSample(int n)
{
    LatinSquareSample sample(n);
    std::vector<int> seen(n + 1, 0);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const int t = ls::TreatmentOf(i, j, n);
            sample.SetY(i, j, (t - 1) * n + ++seen[t]);
        }
    return sample;
}

// A square whose ordered treatments read `sequence`: the k-th cell of
// treatment t in reading order gets the position at which t occurs for the k-th time.
LatinSquareSample SampleWithSequence(const std::vector<int>& sequence, int n)
{
    std::vector<std::vector<double>> positions(n + 1);
    for (std::size_t k = 0; k < sequence.size(); ++k)
        positions[sequence[k]].push_back(static_cast<double>(k));
    LatinSquareSample sample(n);
    std::vector<std::size_t> used(n + 1, 0);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const int t = ls::TreatmentOf(i, j, n);
            sample.SetY(i, j, positions[t][used[t]++]);
        }
    return sample;
}

// The sequence of three treatments with the largest value of the statistic.
std::vector<int> LargestSequence(ls::SequenceStatistic statistic)
{
    std::vector<int> s = {1, 1, 1, 2, 2, 2, 3, 3, 3};
    std::vector<int> best = s;
    do {
        if (statistic(s.data(), 3) > statistic(best.data(), 3))
            best = s;
    } while (std::next_permutation(s.begin(), s.end()));
    return best;
}

// P(X <= x) as the running sum of all entries up to x.
double CumulativeUpTo(const ls::ExactDistribution& d, double x)
{
    double p = 0.0;
    for (int k = 0; k < d.K() && d.value[k] <= x; ++k)
        p = p + d.prob[k];
    return p;
}

void ExpectExactReport(const SequenceTestResult& r, const std::string& letter, const std::string& first,
                       double p, const std::string& decision)
{
    const std::vector<std::string> expected = {
        letter + " = " + first,
        "Se calculó la distribución exacta para " + letter + ".",
        "El valor de la distribución acumulada para " + letter + " es " + ls::FloatToStr(p, ','),
        "",
        kH0,
        kHa,
        "",
        "Para alpha = 0,05 se " + decision + " la hipótesis.",
    };
    EXPECT_EQ(r.lines, expected);
    EXPECT_TRUE(r.exact);
    EXPECT_EQ(r.title, "Distribución exacta de " + letter + " para cuadrados de 3x3");
}

TEST(SequenceTests, WorkedExampleOfC)
{
    const auto r = ls::CTest(WorkedExample(), Cyclic(3), 0.05, ',');
    // 79 of the 165 values the enumeration tells apart are one value rounded
    // apart from another.
    ASSERT_EQ(ls::BuildExactDistribution(ls::SequenceC, 3).K(), 165);
    ASSERT_EQ(r.distribution.K(), 86);
    // 54 of the 1680 sequences lie above C = 1/6; the report's figure is
    // formed from the counts.
    EXPECT_NEAR(CumulativeUpTo(r.distribution, 1.0 / 6.0), 271.0 / 280.0, 1e-14);
    ExpectExactReport(r, "C", "0,166666666666667", 1626.0 / 1680.0, "rechaza");
}

TEST(SequenceTests, WorkedExampleOfMTakesTheWholeDistribution)
{
    const auto r = ls::MTest(WorkedExample(), Cyclic(3), 0.05, ',');
    const auto& d = r.distribution;
    ASSERT_GT(d.K(), 0);
    // 1.5 is the largest value, so p is every probability summed in order.
    EXPECT_DOUBLE_EQ(d.value.back(), 1.5);
    double total = 0.0;
    for (const double prob : d.prob)
        total = total + prob;
    EXPECT_NEAR(total, 1.0, 1e-14);
    // From the counts, exactly 1.
    ExpectExactReport(r, "M", "1,5", 1.0, "rechaza");
}

TEST(SequenceTests, EqualObservationsGiveTheSmallestValues)
{
    const auto c = ls::CTest(Constant(3, 2.0), Cyclic(3), 0.05, ',');
    EXPECT_EQ(c.distribution.value.front(), 0.0);
    EXPECT_NEAR(c.distribution.prob.front(), 18.0 / 1680.0, 1e-16);
    ExpectExactReport(c, "C", "0", c.distribution.prob.front(), "acepta");

    const auto m = ls::MTest(Constant(3, 2.0), Cyclic(3), 0.05, ',');
    EXPECT_EQ(m.distribution.value.front(), 0.0);
    EXPECT_NEAR(m.distribution.prob.front(), 30.0 / 1680.0, 1e-16);
    ExpectExactReport(m, "M", "0", m.distribution.prob.front(), "acepta");

    // Every sequence has C >= 0, so P(C >= 0) = 1: never rejected, whatever
    // alpha below 1.
    EXPECT_EQ(ls::CTest(Constant(3, 2.0), Cyclic(3), 0.98, '.').lines.back(), "Para alpha = 0.98 se acepta la hipótesis.");
    EXPECT_EQ(ls::CTest(Constant(3, 2.0), Cyclic(3), 0.99, '.').lines.back(), "Para alpha = 0.99 se acepta la hipótesis.");
}

// The largest value is rejected exactly when alpha reaches its own
// probability, P(X >= largest): 24/1680 for C, 6/1680 for M.
TEST(SequenceTests, LargestValuesRejectOnceAlphaReachesTheirProbability)
{
    const auto largestC = SampleWithSequence(LargestSequence(ls::SequenceC), 3);
    const auto largestM = SampleWithSequence(LargestSequence(ls::SequenceM), 3);
    const auto c = ls::CTest(largestC, Cyclic(3), 0.01, '.');
    EXPECT_EQ(c.lines[0], "C = " + ls::FloatToStr(53.0 / 270.0, '.'));
    EXPECT_NEAR(CumulativeUpTo(c.distribution, c.distribution.value.back()), 1.0, 1e-14);
    EXPECT_EQ(c.distribution.count.back(), 24u);
    EXPECT_EQ(ls::MTest(largestM, Cyclic(3), 0.01, '.').distribution.count.back(), 6u);
    struct Case {
        double alpha;
        bool rejectC, rejectM;
    };
    const Case cases[] = {
        {0.003, false, false}, {6.0 / 1680.0, false, true}, {0.01, false, true},
        {24.0 / 1680.0, true, true}, {0.5, true, true}, {0.99, true, true},
    };
    for (const Case& k : cases) {
        const auto decision = [&k](bool reject) {
            return "Para alpha = " + ls::FloatToStr(k.alpha, '.') + (reject ? " se rechaza" : " se acepta") +
                   " la hipótesis.";
        };
        EXPECT_EQ(ls::CTest(largestC, Cyclic(3), k.alpha, '.').lines.back(), decision(k.rejectC)) << k.alpha;
        EXPECT_EQ(ls::MTest(largestM, Cyclic(3), k.alpha, '.').lines.back(), decision(k.rejectM)) << k.alpha;
    }
}

TEST(SequenceTests, SizeTwoUsesTheExactPathToo)
{
    const auto r = ls::CTest(SampleFromRows({{1, 2}, {3, 4}}), Cyclic(2), 0.05, '.');
    EXPECT_TRUE(r.exact);
    EXPECT_EQ(r.distribution.K(), 3);
    EXPECT_EQ(r.title, "Distribución exacta de C para cuadrados de 2x2");
    EXPECT_EQ(r.lines.size(), 8u);
}

// Each test draws its null samples from a fresh integer generator of its
// own: the same sample gives the same report however often and after
// whatever it runs.
TEST(SequenceTests, CApproximationGivesTheSameReportEveryTime)
{
    for (int n = 4; n <= 6; ++n) {
        SCOPED_TRACE("n=" + std::to_string(n));
        // Mildly ordered, so that P stays clear of 0 and 1.
        LatinSquareSample sample(n);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                sample.SetY(i, j, (i * 7 + j * 3) % 11);
        const auto first = ls::CTest(sample, Cyclic(n), 0.05, ',');
        const auto second = ls::CTest(sample, Cyclic(n), 0.05, ',');
        ls::RuntimeRandomGenerator fresh;
        const ls::NullMoments startUp = ls::NullMomentsC(n, fresh);
        EXPECT_EQ(first.meanC, startUp.mean);
        EXPECT_EQ(first.sdC, startUp.sd);

        ASSERT_EQ(first.lines.size(), 11u);
        ASSERT_EQ(second.lines.size(), 11u);
        EXPECT_FALSE(first.exact);
        EXPECT_EQ(first.distribution.K(), 0);
        EXPECT_EQ(first.title, "Distribución exacta de C para cuadrados de " + std::to_string(n) + "x" +
                                   std::to_string(n));
        EXPECT_EQ(first.lines, second.lines);
        EXPECT_EQ(first.lines[1], "");
        EXPECT_EQ(first.lines[2], kH0);
        EXPECT_EQ(first.lines[3], kHa);
        EXPECT_EQ(first.lines[4], "");
        EXPECT_EQ(first.lines[5], "La distribución de C se aproximó a partir de 5000 cuadrados latinos");
        EXPECT_EQ(first.lines[6].rfind("mediante una Normal con media = ", 0), 0u);
        EXPECT_NE(first.lines[6].find(" y desviación estandar = "), std::string::npos);
        EXPECT_EQ(first.lines[7].rfind("El valor normalizado de C es ", 0), 0u);
        EXPECT_EQ(first.lines[8].rfind("La distribución acumulada para C = ", 0), 0u);
        EXPECT_EQ(first.lines[9], "");
        // Every treatment in a run of its own lies far in the upper tail.
        EXPECT_EQ(ls::CTest(TreatmentOrderedSample(n), Cyclic(n), 0.05, ',').lines[10],
                  "Para alpha = 0,05 se rechaza la hipótesis.");
        EXPECT_EQ(ls::CTest(Constant(n, 2.0), Cyclic(n), 0.05, ',').lines[10], "Para alpha = 0,05 se acepta la hipótesis.");
    }
}

TEST(SequenceTests, CApproximationStandardisesWithTheNullMoments)
{
    const auto r = ls::CTest(TreatmentOrderedSample(4), Cyclic(4), 0.05, '.');
    ASSERT_EQ(r.lines.size(), 11u);
    const std::string media = "mediante una Normal con media = ";
    const std::string sd = " y desviación estandar = ";
    const auto cut = r.lines[6].find(sd);
    const double mean = std::stod(r.lines[6].substr(media.size(), cut - media.size()));
    const double spread = std::stod(r.lines[6].substr(cut + sd.size()));
    const double z = std::stod(r.lines[7].substr(std::string("El valor normalizado de C es ").size()));
    const double P = std::stod(r.lines[8].substr(std::string("La distribución acumulada para C = ").size()));
    ls::WorkArea work;
    const double C = ls::StatisticC(TreatmentOrderedSample(4), Cyclic(4), work);
    EXPECT_NEAR(z, (C - mean) / spread, 1e-9 * std::fabs(z));
    EXPECT_NEAR(P, ls::NormalCdf(z), 1e-12);
}

TEST(SequenceTests, MApproximationComparesWithTheFQuantile)
{
    struct Case {
        int n;
        const char* degrees;
    };
    for (const Case c : {Case{4, "3,12"}, Case{5, "4,20"}, Case{6, "5,30"}}) {
        SCOPED_TRACE("n=" + std::to_string(c.n));
        const auto r = ls::MTest(TreatmentOrderedSample(c.n), Cyclic(c.n), 0.05, ',');
        ls::WorkArea work;
        const double M = ls::StatisticM(TreatmentOrderedSample(c.n), Cyclic(c.n), work);
        EXPECT_NEAR(M, c.n / (c.n - 1.0), 1e-12);
        const double crit = ls::FQuantile(0.95, c.n - 1, c.n * (c.n - 1));
        const std::vector<std::string> expected = {
            "M = " + ls::FloatToStr(M, ','),
            "",
            kH0,
            kHa,
            "",
            std::string("La distribución de M se aproximó a la F con(") + c.degrees + ") grados de libertad.",
            "El valor crítico es = " + ls::FloatToStr(crit, ','),
            "",
            // The largest M stays below the critical value.
            "Para alpha = 0,05 se acepta la hipótesis.",
        };
        EXPECT_EQ(r.lines, expected);
        EXPECT_FALSE(r.exact);
        EXPECT_EQ(r.distribution.K(), 0);
        EXPECT_EQ(r.title.substr(r.title.size() - 3), std::to_string(c.n) + "x" + std::to_string(c.n));
    }
    // At alpha 0.99 the critical value falls below M.
    EXPECT_EQ(ls::MTest(TreatmentOrderedSample(4), Cyclic(4), 0.99, '.').lines.back(),
              "Para alpha = 0.99 se rechaza la hipótesis.");
}

} // namespace
