#pragma once

#include "core/sample.h"

namespace ls {

// Classical analysis of variance of a Latin square (rows, columns, treatments).
ReportLines ClassicalAnova(const LatinSquareSample& sample, int n, double alpha, char decimalSeparator);

} // namespace ls
