#pragma once

#include "core/layout.h"
#include "core/sample.h"

#include <vector>

namespace ls {

// Classical analysis of variance of a Latin square (rows, columns, treatments).
ReportLines ClassicalAnova(const LatinSquareSample& sample, int n, double alpha, char decimalSeparator);

// The figures of the analysis-of-variance table, for what follows the test
// (p-values, pairwise comparisons).
struct AnovaTable {
    int sourceDf = 0; // n - 1, for rows, columns and treatments
    int errorDf = 0;  // (n - 1)(n - 2)
    double msTreatments = 0.0;
    double msError = 0.0;
    double fTreatments = 0.0;
    std::vector<double> treatmentMeans; // treatment t at index t - 1
};
// n = layout.Size().
AnovaTable ComputeAnova(const LatinSquareSample& sample, const TreatmentLayout& layout);

} // namespace ls
