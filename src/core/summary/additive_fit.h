#pragma once

#include "core/square/layout.h"

#include <vector>

namespace ls {

// The least-squares fit of the additive model y = mean + row + column +
// treatment to a complete n x n Latin square. Values are listed row by row
// (plot (i, j) at (i - 1) * n + j - 1), as are the results.
struct AdditiveFit {
    std::vector<double> fitted;
    std::vector<double> residuals;
    double mean = 0.0;
    // The same for every plot of a complete square: (3n - 2) / n^2, the
    // diagonal of the hat matrix of an intercept and three orthogonal
    // factors of n - 1 degrees of freedom each, over n^2 plots.
    double leverage = 0.0;
};

AdditiveFit FitAdditive(const std::vector<double>& values, const TreatmentLayout& layout);

} // namespace ls
