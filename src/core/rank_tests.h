#pragma once

#include "core/matrix.h"
#include "core/sample.h"

namespace ls {

ReportLines BennettTest(const LatinSquareSample& sample, int n, double alpha, char decimalSeparator);

// R(i, j) = rank of y(i, j) within its row + rank within its column, held at
// (column j, row i).
Matrix RowColumnRanks(const LatinSquareSample& sample, int n);
double ZimmermanStatistic(const LatinSquareSample& sample, int n);
ReportLines ZimmermanTest(const LatinSquareSample& sample, int n, double alpha, char decimalSeparator);

} // namespace ls
