#pragma once

// The analysis of variance of field data by least squares: one or several
// Latin squares, with lost plots, fitted as
//   observation = mean + square + row + column + treatment,
// rows and columns nested in the squares where they are new units in each
// (Blocking::Within) or crossed with them where they are the same units in
// every square (Blocking::Shared).

#include "core/parallel/progress.h"
#include "core/square/field.h"
#include "core/statistics/tukey.h"
#include "core/text/language.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ls {

// Carryover: the first-order carry-over of a cross-over trial
// (linear_model/carryover.h), whose rows are periods and columns subjects.
enum class ModelTerm { Squares, Rows, Columns, Treatments, Carryover };

// One line of the table: the sum of squares of the term adjusted for every
// other term that does not contain it (type II: the rows nested in squares
// contain the squares), its degrees of freedom, mean square, F against the
// error and upper-tail p-value.
struct ModelSource {
    ModelTerm term = ModelTerm::Treatments;
    int df = 0;
    double ss = 0.0, ms = 0.0, f = 0.0, pValue = 0.0;
};

// Every plot of the field, observed or lost, with the fit at it. For a lost
// plot the fitted value is its least-squares estimate (Yates' missing-plot
// value); it has no observation, residual or leverage (all NaN).
struct FittedPlot {
    int square = 1, row = 1, column = 1; // from 1
    int treatment = 1;
    bool lost = false;
    double observed = 0.0, fitted = 0.0, residual = 0.0, leverage = 0.0;
};

// A treatment's least-squares mean: the fit averaged over every square, row
// and column with equal weights, as emmeans forms it; and its standard error.
struct LeastSquaresMean {
    double mean = 0.0;
    double se = 0.0;
};

// A carry-over effect (sum-to-zero over the treatments) and its standard
// error.
struct CarryoverEffect {
    double estimate = 0.0;
    double se = 0.0;
};

// The efficiencies of a cross-over design: the variance a pairwise
// difference of direct (or carry-over) effects would have in a design with
// the same replication free of every period, subject and carry-over effect
// (sigma^2 (1/r_a + 1/r_b)), averaged over the pairs, divided by the average
// variance of the pairwise differences the design gives (Jones and Kenward,
// Design and Analysis of Cross-Over Trials, 3rd ed., 2014, section 4.2).
struct CarryoverEfficiency {
    double direct = 0.0;
    double carryover = 0.0;
};

struct LinearFit {
    int n = 0;
    int squares = 0;
    FieldBlocking blocking{};
    int lost = 0;
    // In the order cuadrados (only with several squares), filas, columnas,
    // tratamientos (and the carry-over after them).
    std::vector<ModelSource> sources;
    int errorDf = 0;
    double ssError = 0.0, msError = 0.0;
    int totalDf = 0;
    double ssTotal = 0.0; // about the mean of the observed plots
    std::vector<FittedPlot> plots; // square by square, row by row
    std::vector<LeastSquaresMean> means; // treatment t at t - 1
    // The covariance of the least-squares means (n x n, row-major), with the
    // error mean square as the variance.
    std::vector<double> meanCovariance;
    // Whether some residual is more than rounding may leave of an exact 0:
    // without, there is no error variance to test against.
    bool errorVariance = false;
    // Whether two least-squares means differ by more than that: without an
    // error variance, treatments that explain everything (a rejection) or
    // that do not differ at all (nothing to test).
    bool treatmentsDiffer = false;
    // The fit is worked out on the observations less their mean times
    // 2^unitExponent (a power of two, so exactly, that brings the largest
    // to [1, 2)): F and p do not depend on the scale of the data, and the
    // ratios of the sums below are what the effect sizes and the
    // comparisons take, in that unit scale, where a double holds them
    // whatever the scale of the data (their own sums of squares beyond
    // some 1e154 or below 1e-154 it cannot).
    int unitExponent = 0;
    struct UnitSums {
        double ssTreatments = 0.0, ssError = 0.0, msError = 0.0, ssTotal = 0.0;
        std::vector<double> meanCovariance;
    } unit;

    // The carry-over model of a cross-over trial (FitCarryoverModel): the
    // means are adjusted for carry-over, and these are set.
    bool carryover = false;
    std::vector<CarryoverEffect> carryoverEffects; // the carry-over of treatment t at t - 1
    CarryoverEfficiency efficiency;
    bool balanced = false; // every treatment preceded by every other equally often

    const ModelSource& Source(ModelTerm term) const;
    double MeanCovariance(int a, int b) const { return meanCovariance[(a - 1) * n + (b - 1)]; }
};

// Why the field data cannot be fitted, ready to be shown: what() in
// Spanish, In() in either language (a reason given in one language only is
// that reason in both).
struct ModelRefused : std::runtime_error {
    explicit ModelRefused(const std::string& reason) : std::runtime_error(reason), english_(reason) {}
    ModelRefused(const std::string& spanish, std::string english)
        : std::runtime_error(spanish), english_(std::move(english))
    {
    }
    std::string In(Language language) const { return language == Language::English ? english_ : what(); }

private:
    std::string english_;
};

// Fits the squares (all of one size, each a Latin layout of the same
// treatments). Refuses (ModelRefused) data that leave no error degree of
// freedom or whose effects cannot all be estimated. The cost grows with the
// number of plots times the square of the number of lost plots (each model
// a closed form of the complete field and one system of the lost plots).
// Reports its progress model by model, and throws Cancelled between them
// when a stop is requested: with thousands of lost plots a fit takes
// seconds.
LinearFit FitLinearModel(const std::vector<FieldSquare>& squares, FieldBlocking blocking,
                         const Progress& progress = {});

// Tukey–Kramer comparisons of the least-squares means, as emmeans' pairs()
// with adjust = "tukey" gives them.
std::vector<TukeyComparison> LeastSquaresComparisons(const LinearFit& fit, double alpha);

} // namespace ls
