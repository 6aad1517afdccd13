#include "core/summary/least_squares_summary.h"

#include "core/linear_model/carryover.h"

#include <cmath>
#include <limits>

namespace ls {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double Square(double x) { return x * x; }

// The squared centred fitted values of the observed plots (in the unit
// scale, so that no scale of the data overflows: the non-additivity test
// does not depend on the scale of its covariate) as the field's
// observations, the lost plots staying lost: fitted by the same model, their
// residuals are the part of the squares the model does not explain.
std::vector<double> UnexplainedSquares(const LinearFit& fit, const std::vector<FieldSquare>& squares, double mean)
{
    std::vector<FieldSquare> squared = squares;
    for (const FittedPlot& p : fit.plots)
        if (!p.lost)
            squared[p.square - 1].sample.SetY(p.row, p.column, Square(std::ldexp(p.fitted - mean, fit.unitExponent)));
    std::vector<double> unexplained;
    const LinearFit refit =
        fit.carryover ? FitCarryoverModel(squared, fit.blocking.rows) : FitLinearModel(squared, fit.blocking);
    for (const FittedPlot& p : refit.plots)
        if (!p.lost)
            unexplained.push_back(p.residual);
    return unexplained;
}

double ObservedMean(const LinearFit& fit)
{
    double sum = 0.0;
    int count = 0;
    for (const FittedPlot& p : fit.plots)
        if (!p.lost) {
            sum += p.observed;
            ++count;
        }
    return sum / count;
}

} // namespace

AnovaSummary SummariseLeastSquares(const LinearFit& fit, const std::vector<TukeyComparison>& comparisons,
                                   double alpha)
{
    AnovaSummary s;
    s.leastSquares = true;
    s.grandMean = ObservedMean(fit);
    const ModelSource& treatments = fit.Source(ModelTerm::Treatments);
    // From the unit sums, in the unit scale, and back: no scale of the data
    // over- or underflows on the way.
    const int e = fit.unitExponent;
    s.grandMean = std::ldexp(s.grandMean, e);
    SetEffectSizes(s, {fit.unit.ssTreatments, treatments.df, fit.unit.ssError, fit.unit.msError, fit.unit.ssTotal});
    s.grandMean = std::ldexp(s.grandMean, -e);
    s.rootMse = std::ldexp(s.rootMse, -e);
    s.efficiency = {kNaN, kNaN, kNaN};
    std::vector<double> means, standardErrors;
    for (const LeastSquaresMean& m : fit.means) {
        means.push_back(m.mean);
        standardErrors.push_back(m.se);
    }
    s.means = MeansWithGroups(means, standardErrors, comparisons, alpha, fit.errorVariance);
    return s;
}

// The residuals of the observed plots; rstandard with each plot's own
// leverage from the fit.
Diagnostics DiagnoseLeastSquares(const LinearFit& fit, const std::vector<FieldSquare>& squares)
{
    FittedResiduals in;
    for (const FittedPlot& p : fit.plots)
        if (!p.lost) {
            PlotResidual r{p.row, p.column, p.observed, p.fitted, p.residual};
            r.square = p.square;
            in.plots.push_back(r);
            in.leverages.push_back(p.leverage);
            in.treatments.push_back(p.treatment);
        }
    in.treatmentCount = fit.n;
    in.errorDf = fit.errorDf;
    in.unexplainedSquares = UnexplainedSquares(fit, squares, ObservedMean(fit));
    Diagnostics d = DiagnoseFit(std::move(in));
    d.squares = fit.squares;
    d.lost = fit.lost;
    return d;
}

} // namespace ls
