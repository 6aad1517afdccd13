#pragma once

// Checks of the assumptions behind the analysis of variance, from the
// residuals of the observed plots: of a complete Latin square's additive fit,
// or of the least-squares fit of field data.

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
    int square = 1;
};

struct FTestResult {
    double f = 0.0;
    int df1 = 0;
    int df2 = 0;
    double pValue = 0.0;
};

struct Diagnostics {
    int squares = 1;
    int lost = 0;                    // plots without a residual
    int errorDf = 0;                 // of the fit the residuals come from
    std::vector<PlotResidual> plots; // the observed ones, square by square, row by row
    ShapiroWilkResult shapiroWilk;    // of the residuals
    FTestResult nonadditivity;        // Tukey's one degree of freedom
    FTestResult brownForsythe;        // equal variances across treatments
    std::vector<PlotResidual> outliers; // |standardized| > kOutlierLimit
};

inline constexpr double kOutlierLimit = 3.0;

// Below this many error degrees of freedom the residuals cannot judge the
// errors' shape or spread: they lie in a space of so few dimensions that the
// design, not the errors, fixes their pattern (at n = 3, with 2, the nine
// residuals take three values, each three times, whatever the data), so
// Shapiro–Wilk and Brown–Forsythe would report the design as a finding.
inline constexpr int kFewestErrorDfToJudge = 3;
// Royston's approximation for Shapiro–Wilk holds for 3 to 5000 observations.
inline constexpr int kMostShapiroWilkObservations = 5000;

// What the checks need of a fitted model: its observed plots with their
// fitted values and residuals (standardized left to DiagnoseFit), each
// plot's leverage and treatment, and the residuals of the squared centred
// fitted values on the same model (for Tukey's test).
struct FittedResiduals {
    std::vector<PlotResidual> plots;
    std::vector<double> leverages;
    std::vector<int> treatments; // 1..treatmentCount
    int treatmentCount = 0;
    int errorDf = 0;
    std::vector<double> unexplainedSquares;
};

Diagnostics DiagnoseFit(FittedResiduals fitted);

// A complete square, through its closed-form fit.
Diagnostics Diagnose(const LatinSquareSample& sample, const TreatmentLayout& layout);

// Tukey, J. W. (1949). One degree of freedom for non-additivity. Biometrics
// 5(3), 232-242: the F of adding the squared fitted values to the model,
// from the model's residuals and those of the squared (centred) fitted values
// on the same model.
FTestResult TukeyNonadditivity(const std::vector<double>& residuals, const std::vector<double>& unexplainedSquares,
                               int errorDf);

// Brown, M. B. and Forsythe, A. B. (1974). Robust tests for the equality of
// variances. Journal of the American Statistical Association 69(346),
// 364-367: the one-way F of the absolute deviations from the group medians.
// groups[k] is the group (1..groups) of values[k].
FTestResult BrownForsythe(const std::vector<double>& values, const std::vector<int>& groups, int groupCount);

} // namespace ls
