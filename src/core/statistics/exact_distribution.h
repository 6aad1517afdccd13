#pragma once

#include "core/square/sample.h"
#include "core/text/language.h"
#include "core/text/report_lines.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ls {

// A statistic of a treatment sequence s[0 .. n*n-1] (C or M).
using SequenceStatistic = double (*)(const int* sequence, int n);

// Exact null distribution: K strictly ascending values, the number of the
// `total` equally likely sequences that take each, and their probabilities
// count / total.
struct ExactDistribution {
    std::vector<double> value;
    std::vector<double> prob;
    std::vector<std::uint64_t> count;
    std::uint64_t total = 0;

    int K() const { return static_cast<int>(value.size()); }
};

// Values within a relative 1e-12 of each other are one value that the order
// of summation rounded apart (79 of the 165 values of C for n = 3 were split
// so): from ascending values and their counts, the distribution in which
// each such group is one entry under its largest value, with the counts
// added. The largest, so that no member of the group lies above its entry:
// a statistic compared strictly with an entry as a critical value never
// exceeds it for rounding alone.
ExactDistribution MergedDistribution(const std::vector<double>& ascendingValues,
                                     const std::vector<std::uint64_t>& counts, std::uint64_t total);

// Every sequence in which each of n treatments occurs n times, equally
// likely, each value told apart by exact equality and its probability the
// sum of 1 / total over its sequences: the table as the power study has
// always read its critical values from (for n <= 3).
ExactDistribution BuildExactDistribution(SequenceStatistic statistic, int n);
// The same merged (MergedDistribution), probabilities from the counts: the
// table the tests, the graph and the exact command use.
ExactDistribution MergedExactDistribution(SequenceStatistic statistic, int n);

// P(X <= value[k]) from the counts: exactly 1 at the last value.
double CumulativeProbability(const ExactDistribution& distribution, std::size_t k);

// P(X <= observed), entries within a relative 1e-12 of it counting as equal
// to it.
double CumulativeAt(const ExactDistribution& distribution, double observed);

// "Distribución exacta de C para cuadrados de 3x3" for statistic 'C' and n = 3.
std::string ExactDistributionTitle(char statistic, int n, Language language = Language::Spanish);

// The text table of a distribution as the graph window writes it: the title,
// a header "Valor <letter>", "p(x)", "F(x)", then value, probability and the
// running cumulative sum, every field padded to 23 characters. `letter` is
// the lower-case letter of the statistic ('c' or 'm').
ReportLines ExactDistributionTable(const ExactDistribution& distribution, const std::string& title, char letter,
                                   char decimalSeparator, Language language = Language::Spanish);

} // namespace ls
