/*
 * Checks the exact distribution tables of two sequence statistics by recomputing them in rational
 * arithmetic. Each arrangement of the treatments goes through both the double-precision function
 * and its exact counterpart, and maps keyed by the results record how often each value occurs and
 * which exact value a double stands for. The built table is then compared with those maps entry by
 * entry. Smaller tests cover size one, the printed table, and the merging of entries that rounding
 * has split. Treatments are numbered from 1 throughout.
 */
#include "core/statistics/exact_distribution.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <ostream>
#include <set>
#include <vector>

namespace {

// Exact rational arithmetic, enough for the statistics of small squares.
struct Fraction {
    std::int64_t num = 0;
    std::int64_t den = 1;

    // Keeps each fraction in lowest terms with a positive denominator, so equal values have equal
    // fields: 6/-4 becomes -3/2. Equality and the map keys depend on this. The default denominator
    // also lets a plain int take part in the arithmetic. A zero denominator is not handled.
    Fraction(std::int64_t n = 0, std::int64_t d = 1) : num(n), den(d)
    {
        if (den < 0) {
            num = -num;
            den = -den;
        }
        // The gcd of 0 and den is den, so zero is stored as 0/1 whatever its denominator was.
        const std::int64_t g = std::gcd(num, den);
        if (g > 1) {
            num /= g;
            den /= g;
        }
    }
    // The products are formed before the constructor reduces them, so they must fit in 64 bits;
    // this limits the type to small squares.
    friend Fraction operator+(Fraction a, Fraction b) { return {a.num * b.den + b.num * a.den, a.den * b.den}; }
    friend Fraction operator-(Fraction a, Fraction b) { return {a.num * b.den - b.num * a.den, a.den * b.den}; }
    friend Fraction operator*(Fraction a, Fraction b) { return {a.num * b.num, a.den * b.den}; }
    friend Fraction operator/(Fraction a, Fraction b) { return {a.num * b.den, a.den * b.num}; }
    friend bool operator==(Fraction a, Fraction b) { return a.num == b.num && a.den == b.den; }
    // Cross-multiplying keeps the direction of the comparison only because both denominators are
    // positive.
    friend bool operator<(Fraction a, Fraction b) { return a.num * b.den < b.num * a.den; }
    friend std::ostream& operator<<(std::ostream& os, Fraction f) { return os << f.num << '/' << f.den; }
};

struct Runs {
    std::vector<int> index;
    int count;
};

// Numbers the runs of equal neighbours from 1 and gives each position the number of its run:
// 1,1,2,1 yields 1,1,2,3 with a count of 3. The first position is entered up front, so s must not
// be empty.
Runs RunIndices(const std::vector<int>& s)
{
    Runs runs{{1}, 1};
    for (std::size_t k = 1; k < s.size(); ++k) {
        if (s[k] != s[k - 1])
            ++runs.count;
        runs.index.push_back(runs.count);
    }
    return runs;
}

// Adds up the run numbers at the positions of each treatment. Slot 0 stays zero because treatments
// start at 1.
std::vector<Fraction> TreatmentSums(const std::vector<int>& s, const Runs& runs, int n)
{
    std::vector<Fraction> S(n + 1);
    for (std::size_t k = 0; k < s.size(); ++k)
        S[s[k]] = S[s[k]] + runs.index[k];
    return S;
}

// Sums the squared distances of each treatment's mean run number from the middle of 1..R, then
// divides by R(R + 1), where R is the number of runs. For 1,1,2,2 the means are 1 and 2 and the
// centre is 3/2, so the result is (1/2) / 6 = 1/12.
Fraction ExactC(const std::vector<int>& s, int n)
{
    const Runs runs = RunIndices(s);
    const auto S = TreatmentSums(s, runs, n);
    const Fraction centre(runs.count + 1, 2);
    Fraction sum;
    for (int t = 1; t <= n; ++t)
        sum = sum + (S[t] / n - centre) * (S[t] / n - centre);
    return sum / (runs.count * (runs.count + 1));
}

Fraction ExactM(const std::vector<int>& s, int n)
{
    const Runs runs = RunIndices(s);
    const auto S = TreatmentSums(s, runs, n);
    Fraction total;
    for (const int r : runs.index)
        total = total + r;
    // Unlike the centre in ExactC, this is the mean over all positions, so longer runs weigh more.
    const Fraction mean = total / (n * n);
    Fraction SST, SSB;
    for (const int r : runs.index)
        SST = SST + (Fraction(r) - mean) * (Fraction(r) - mean);
    for (int t = 1; t <= n; ++t)
        SSB = SSB + (S[t] / n - mean) * (S[t] / n - mean);
    // SSB lacks the factor n, so q is at most 1/n and the division below is defined for n of 2 or
    // more. For 1,1,2,2, SST = 1 and SSB = 1/2, hence q = 1/2 and the result is 2. For n = 1, SST
    // would be zero.
    const Fraction q = SSB / SST;
    return Fraction(n) * q / (Fraction(1) - q);
}

struct Statistic {
    const char* name;
    ls::SequenceStatistic inDouble;
    Fraction (*exact)(const std::vector<int>&, int);
};

// Every sequence of n treatments n times each, by the permutations of the
// sorted multiset: an enumeration independent of the builder's.
template <class Visit>
void ForEachSequence(int n, Visit visit)
{
    // The sequence must start sorted, because next_permutation stops on wrapping round to the
    // sorted order and would skip whatever came before another start. Repeated treatments are not
    // permuted among themselves: n = 2 gives 4! / (2! 2!) = 6 sequences.
    std::vector<int> s;
    for (int t = 1; t <= n; ++t)
        s.insert(s.end(), n, t);
    do {
        visit(s);
    } while (std::next_permutation(s.begin(), s.end()));
}

// distinctValues counts exact values, not table entries, and the two smallest and largest counts
// are numbers of sequences.
struct Expected {
    Statistic statistic;
    int n;
    std::size_t sequences;
    std::size_t distinctValues;
    Fraction smallest;
    int smallestCount;
    Fraction largest;
    int largestCount;
};

TEST(BuildExactDistribution, AgreesWithExactArithmetic)
{
    const Statistic C{"C", ls::SequenceC, ExactC};
    const Statistic M{"M", ls::SequenceM, ExactM};
    const Expected cases[] = {
        {C, 3, 1680, 86, Fraction(0), 18, Fraction(53, 270), 24},
        {M, 3, 1680, 112, Fraction(0), 30, Fraction(3, 2), 6},
        {C, 2, 6, 3, Fraction(0), 2, Fraction(1, 12), 2},
        {M, 2, 6, 3, Fraction(0), 2, Fraction(2), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.statistic.name) + " n=" + std::to_string(c.n));
        std::map<Fraction, int> countOfExact;
        std::map<double, int> countOfDouble;
        std::map<double, std::set<Fraction>> exactOfDouble;
        std::size_t sequences = 0;
        ForEachSequence(c.n, [&](const std::vector<int>& s) {
            ++sequences;
            const Fraction exact = c.statistic.exact(s, c.n);
            const double value = c.statistic.inDouble(s.data(), c.n);
            ++countOfExact[exact];
            ++countOfDouble[value];
            exactOfDouble[value].insert(exact);
        });
        ASSERT_EQ(sequences, c.sequences);
        EXPECT_EQ(countOfExact.size(), c.distinctValues);
        EXPECT_EQ(countOfExact.begin()->first, c.smallest);
        EXPECT_EQ(countOfExact.begin()->second, c.smallestCount);
        EXPECT_EQ(countOfExact.rbegin()->first, c.largest);
        EXPECT_EQ(countOfExact.rbegin()->second, c.largestCount);

        const auto table = ls::BuildExactDistribution(c.statistic.inDouble, c.n);
        ASSERT_EQ(table.value.size(), table.prob.size());
        ASSERT_EQ(table.value.size(), countOfDouble.size());
        // Rounding can split one exact value into several doubles, so the table may be longer than
        // the list of exact values: C for n = 3 has 165 entries for 86 values.
        EXPECT_GE(table.value.size(), c.distinctValues);

        const double term = 1.0 / static_cast<double>(c.sequences);
        std::map<Fraction, double> probOfExact;
        // C and M are never negative, so -1 lies below the first entry.
        Fraction previous(-1);
        for (int k = 0; k < table.K(); ++k) {
            if (k > 0) {
                EXPECT_LT(table.value[k - 1], table.value[k]);
            }
            const auto found = countOfDouble.find(table.value[k]);
            ASSERT_NE(found, countOfDouble.end()) << "value " << table.value[k] << " comes from no sequence";
            // The entry's probability is its count of 1/N terms, added one by one.
            double expected = 0.0;
            for (int m = 0; m < found->second; ++m)
                expected = expected + term;
            // The comparison is exact, so the sum above must round as the builder's does; count
            // times term could differ in the last bits.
            EXPECT_EQ(table.prob[k], expected);

            // A double stands for one exact value, and walking up the table
            // never goes back to a smaller exact value: entries of one exact
            // value lie next to each other.
            const auto& exacts = exactOfDouble[table.value[k]];
            ASSERT_EQ(exacts.size(), 1u) << "value " << table.value[k];
            const Fraction exact = *exacts.begin();
            EXPECT_FALSE(exact < previous) << exact << " after " << previous;
            previous = exact;
            // Gathers the split entries again, so that their total can be compared with the count
            // of the exact value.
            probOfExact[exact] += table.prob[k];
        }
        for (const auto& [exact, count] : countOfExact)
            EXPECT_NEAR(probOfExact[exact], count * term, 1e-14) << exact;
    }
}

TEST(BuildExactDistribution, SizeOneHasTheSingleSequence)
{
    // One run puts the only mean at the centre, so C is 0 with probability 1.
    const auto table = ls::BuildExactDistribution(ls::SequenceC, 1);
    ASSERT_EQ(table.K(), 1);
    EXPECT_EQ(table.value[0], 0.0);
    EXPECT_EQ(table.prob[0], 1.0);
}

TEST(ExactDistributionTable, TitleHeaderAndPaddedColumns)
{
    ls::ExactDistribution d;
    d.value = {0.0, 1.0 / 3.0, 0.5};
    d.prob = {0.25, 0.5, 0.25};
    d.count = {1, 2, 1};
    d.total = 4;
    const auto lines = ls::ExactDistributionTable(d, "Distribución exacta de M para cuadrados de 2x2", 'm', ',');
    // Each column is padded to 23 characters, the last one included. F(x) is the running sum 0.25,
    // 0.75, 1.
    const std::vector<std::string> expected = {
        "Distribución exacta de M para cuadrados de 2x2",
        "Valor m                p(x)                   F(x)                   ",
        "0                      0,25                   0,25                   ",
        "0,333333333333333      0,5                    0,75                   ",
        "0,5                    0,25                   1                      ",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(ls::ExactDistributionTitle('C', 3), "Distribución exacta de C para cuadrados de 3x3");
}

} // namespace

namespace {

// One value rounded apart into two entries is one entry, under its larger
// value, and the cumulative probability of a value a hair off an entry is
// that of the entry.
TEST(MergedDistribution, ValuesRoundedApartAreOneEntry)
{
    const ls::ExactDistribution d = ls::MergedDistribution({0.1, 0.2 * (1 - 1e-15), 0.2, 0.3}, {4, 1, 1, 2}, 8);
    ASSERT_EQ(d.K(), 3);
    EXPECT_EQ(d.value[1], 0.2);
    // The counts of the two near-equal entries are added, 1 + 1 = 2, which gives 2/8 = 0.25.
    EXPECT_EQ(d.count, (std::vector<std::uint64_t>{4, 2, 2}));
    EXPECT_EQ(d.prob, (std::vector<double>{0.5, 0.25, 0.25}));
    EXPECT_EQ(ls::CumulativeAt(d, 0.2 * (1 + 1e-15)), 0.75);
    EXPECT_EQ(ls::CumulativeAt(d, 0.2 * (1 - 1e-15)), 0.75);
    // Between two entries the lower one decides: 0.25 lies above 0.2 and below 0.3, so the result
    // is 6/8.
    EXPECT_EQ(ls::CumulativeAt(d, 0.25), 0.75);
    EXPECT_EQ(ls::CumulativeAt(d, 0.05), 0.0);
    EXPECT_EQ(ls::CumulativeAt(d, 0.3), 1.0);
    EXPECT_EQ(ls::CumulativeProbability(d, 2), 1.0);
}

} // namespace
