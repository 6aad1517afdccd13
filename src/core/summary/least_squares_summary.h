#pragma once

// The summary and the checks of field data (lost plots, several squares)
// from their least-squares fit: least-squares means with Tukey–Kramer's
// letters, and the residuals of the observed plots.

#include "core/linear_model/linear_model.h"
#include "core/square/field.h"
#include "core/summary/diagnostics.h"
#include "core/summary/summary.h"

#include <vector>

namespace ls {

// `comparisons` are LeastSquaresComparisons(fit, alpha).
AnovaSummary SummariseLeastSquares(const LinearFit& fit, const std::vector<TukeyComparison>& comparisons,
                                   double alpha);

// `fit` is FitLinearModel(squares, blocking) of the same squares.
Diagnostics DiagnoseLeastSquares(const LinearFit& fit, const std::vector<FieldSquare>& squares);

} // namespace ls
