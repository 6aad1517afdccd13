#pragma once

#include "core/square/sample.h"

#include <string>
#include <vector>

namespace ls {

// A statistic of a treatment sequence s[0 .. n*n-1] (C or M).
using SequenceStatistic = double (*)(const int* sequence, int n);

// Exact null distribution: K strictly ascending values and their probabilities.
struct ExactDistribution {
    std::vector<double> value;
    std::vector<double> prob;

    int K() const { return static_cast<int>(value.size()); }
};

// Every sequence in which each of n treatments occurs n times, equally likely.
ExactDistribution BuildExactDistribution(SequenceStatistic statistic, int n);

// P(X <= observed): the probabilities of the values below it, then that of
// the first value not below it, summed from the smallest value upward.
double CumulativeAt(const ExactDistribution& distribution, double observed);

// "Distribución exacta de C para cuadrados de 3x3" for statistic 'C' and n = 3.
std::string ExactDistributionTitle(char statistic, int n);

// The text table of a distribution as the graph window writes it: the title,
// a header "Valor <letter>", "p(x)", "F(x)", then value, probability and the
// running cumulative sum, every field padded to 23 characters. `letter` is
// the lower-case letter of the statistic ('c' or 'm').
ReportLines ExactDistributionTable(const ExactDistribution& distribution, const std::string& title, char letter,
                                   char decimalSeparator);

} // namespace ls
