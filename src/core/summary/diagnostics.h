#pragma once

// Checks of the assumptions behind the analysis of variance of a complete
// Latin square, from the residuals of its additive fit.

#include "core/square/layout.h"
#include "core/square/sample.h"
#include "core/summary/shapiro_wilk.h"

#include <vector>

namespace ls {

struct PlotResidual {
    int row = 0;
    int column = 0;
    double observed = 0.0;
    double fitted = 0.0;
    double residual = 0.0;
    // residual / sqrt(MSE (1 - h)), h the plot's leverage: R's rstandard.
    double standardized = 0.0;
};

struct FTestResult {
    double f = 0.0;
    int df1 = 0;
    int df2 = 0;
    double pValue = 0.0;
};

struct Diagnostics {
    std::vector<PlotResidual> plots; // row by row
    ShapiroWilkResult shapiroWilk;    // of the residuals
    FTestResult nonadditivity;        // Tukey's one degree of freedom
    FTestResult brownForsythe;        // equal variances across treatments
    std::vector<PlotResidual> outliers; // |standardized| > kOutlierLimit
};

inline constexpr double kOutlierLimit = 3.0;

Diagnostics Diagnose(const LatinSquareSample& sample, const TreatmentLayout& layout);

// Tukey, J. W. (1949). One degree of freedom for non-additivity. Biometrics
// 5(3), 232-242: the F of adding the squared fitted values to the model.
FTestResult TukeyNonadditivity(const std::vector<double>& values, const TreatmentLayout& layout);

// Brown, M. B. and Forsythe, A. B. (1974). Robust tests for the equality of
// variances. Journal of the American Statistical Association 69(346),
// 364-367: the one-way F of the absolute deviations from the group medians.
// groups[k] is the group (1..groups) of values[k].
FTestResult BrownForsythe(const std::vector<double>& values, const std::vector<int>& groups, int groupCount);

} // namespace ls
