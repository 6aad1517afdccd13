#include "core/linear_model/design_matrix.h"
#include "core/statistics/distributions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ls::linear_model_detail {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Every plot of the field, square by square, row by row.
std::vector<Plot> EveryPlot(const std::vector<FieldSquare>& squares)
{
    std::vector<Plot> plots;
    for (int s = 0; s < static_cast<int>(squares.size()); ++s) {
        const int n = squares[s].Size();
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                plots.push_back({s, i, j, squares[s].layout.At(i + 1, j + 1)});
    }
    return plots;
}

bool IsLost(const std::vector<FieldSquare>& squares, const Plot& plot)
{
    return squares[plot.square].Lost(plot.row + 1, plot.column + 1);
}

// The observed plots: their design rows and their observations, centred on
// their mean so that the intercept carries no large value into the rest.
struct Observations {
    Eigen::MatrixXd x;
    Eigen::VectorXd y;
    double mean = 0.0;
};

Observations Observe(const std::vector<FieldSquare>& squares, const std::vector<Plot>& plots,
                     const DesignColumns& design)
{
    std::vector<const Plot*> observed;
    for (const Plot& plot : plots)
        if (!IsLost(squares, plot))
            observed.push_back(&plot);
    Observations o;
    o.x.resize(static_cast<Eigen::Index>(observed.size()), design.Count());
    o.y.resize(o.x.rows());
    for (Eigen::Index k = 0; k < o.x.rows(); ++k) {
        const Plot& plot = *observed[k];
        design.Fill(plot, o.x.row(k));
        o.y(k) = squares[plot.square].sample.y(plot.row + 1, plot.column + 1);
    }
    o.mean = o.y.mean();
    o.y.array() -= o.mean;
    return o;
}

// The design columns of the intercept and of the given terms.
Eigen::MatrixXd ColumnsOf(const Eigen::MatrixXd& x, const DesignColumns& design, const std::vector<ModelTerm>& terms)
{
    int count = 1;
    for (const ModelTerm term : terms)
        count += design.End(term) - design.Begin(term);
    Eigen::MatrixXd part(x.rows(), count);
    part.col(0) = x.col(0);
    int at = 1;
    for (const ModelTerm term : terms) {
        const int width = design.End(term) - design.Begin(term);
        part.middleCols(at, width) = x.middleCols(design.Begin(term), width);
        at += width;
    }
    return part;
}

struct SubFit {
    int rank = 0;
    double rss = 0.0;
};

SubFit FitColumns(const Eigen::MatrixXd& x, const Eigen::VectorXd& y)
{
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(x);
    const Eigen::VectorXd beta = qr.solve(y);
    return {static_cast<int>(qr.rank()), (y - x * beta).squaredNorm()};
}

std::vector<ModelTerm> PresentTerms(int squares)
{
    std::vector<ModelTerm> terms(kTerms.begin(), kTerms.end());
    if (squares < 2)
        terms.erase(terms.begin());
    return terms;
}

void CheckEstimable(const Eigen::MatrixXd& x, const Eigen::VectorXd& y, const DesignColumns& design, int rank,
                    const std::vector<ModelTerm>& terms)
{
    if (rank == design.Count())
        return;
    std::vector<ModelTerm> blocks(terms.begin(), terms.end() - 1);
    const int treatmentDf = rank - FitColumns(ColumnsOf(x, design, blocks), y).rank;
    RefuseInestimable(treatmentDf < design.End(ModelTerm::Treatments) - design.Begin(ModelTerm::Treatments));
}

// Type II: each term against the model of every term that neither is it nor
// contains it (car::Anova(fit, type = 2) in R; Fox and Weisberg, An R
// Companion to Applied Regression).
ModelSource TypeTwoSource(ModelTerm term, const Observations& o, const DesignColumns& design,
                          const std::vector<ModelTerm>& terms)
{
    std::vector<ModelTerm> others;
    for (const ModelTerm other : terms)
        if (other != term && !design.Contains(other, term))
            others.push_back(other);
    const SubFit without = FitColumns(ColumnsOf(o.x, design, others), o.y);
    others.push_back(term);
    const SubFit with = FitColumns(ColumnsOf(o.x, design, others), o.y);
    ModelSource source;
    source.term = term;
    source.df = with.rank - without.rank;
    source.ss = without.rss - with.rss;
    source.ms = source.ss / source.df;
    return source;
}

// The least-squares means: the design row averaged over every plot of the
// complete field, with the treatment set to t (Searle, Speed and Milliken,
// "Population marginal means in the linear model", 1980).
Eigen::MatrixXd MeanRows(const std::vector<Plot>& plots, const DesignColumns& design, int n)
{
    Eigen::RowVectorXd blocks = Eigen::RowVectorXd::Zero(design.Count());
    Eigen::RowVectorXd x(design.Count());
    for (const Plot& plot : plots) {
        design.Fill({plot.square, plot.row, plot.column, 1}, x);
        blocks += x;
    }
    blocks /= static_cast<double>(plots.size());
    Eigen::MatrixXd rows(n, design.Count());
    for (int t = 1; t <= n; ++t) {
        rows.row(t - 1) = blocks;
        if (t > 1)
            rows(t - 1, design.Begin(ModelTerm::Treatments) + t - 2) = 1.0;
    }
    return rows;
}

} // namespace

// One column-pivoted QR of the whole design matrix, and one for each model
// of the type II table: cost cubic in the number of plots. Kept as the
// reference the structured fit is checked and timed against.
LinearFit FitLinearModelDense(const std::vector<FieldSquare>& squares, FieldBlocking blocking)
{
    LinearFit fit;
    fit.n = squares.front().Size();
    fit.squares = static_cast<int>(squares.size());
    // With one square, shared and within are the same model.
    fit.blocking = fit.squares < 2 ? FieldBlocking{} : blocking;
    fit.lost = LostCount(squares);
    CheckLostPlots(fit.lost, fit.n, fit.squares, fit.blocking);

    const DesignColumns design(fit.n, fit.squares, fit.blocking);
    const std::vector<Plot> plots = EveryPlot(squares);
    const Observations o = Observe(squares, plots, design);
    const std::vector<ModelTerm> terms = PresentTerms(fit.squares);

    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(o.x);
    CheckEstimable(o.x, o.y, design, static_cast<int>(qr.rank()), terms);
    const Eigen::VectorXd beta = qr.solve(o.y);
    // (X'X)^-1 = P R^-1 R^-T P' from X P = Q R.
    const Eigen::MatrixXd rInverse = qr.matrixR()
                                         .topLeftCorner(design.Count(), design.Count())
                                         .triangularView<Eigen::Upper>()
                                         .solve(Eigen::MatrixXd::Identity(design.Count(), design.Count()));
    const Eigen::MatrixXd unscaled = qr.colsPermutation() * (rInverse * rInverse.transpose()) *
                                     qr.colsPermutation().transpose();

    fit.errorDf = static_cast<int>(o.x.rows()) - design.Count();
    fit.ssError = (o.y - o.x * beta).squaredNorm();
    fit.msError = fit.ssError / fit.errorDf;
    fit.totalDf = static_cast<int>(o.x.rows()) - 1;
    fit.ssTotal = o.y.squaredNorm();
    for (const ModelTerm term : terms) {
        ModelSource source = TypeTwoSource(term, o, design, terms);
        source.f = source.ms / fit.msError;
        source.pValue = FUpperTail(source.f, source.df, fit.errorDf);
        fit.sources.push_back(source);
    }

    Eigen::RowVectorXd x(design.Count());
    for (const Plot& plot : plots) {
        design.Fill(plot, x);
        FittedPlot p{plot.square + 1, plot.row + 1, plot.column + 1, plot.treatment, IsLost(squares, plot)};
        p.fitted = o.mean + x.dot(beta);
        if (p.lost) {
            p.observed = p.residual = p.leverage = kNaN;
        } else {
            p.observed = squares[plot.square].sample.y(plot.row + 1, plot.column + 1);
            p.residual = p.observed - p.fitted;
            p.leverage = x * unscaled * x.transpose();
        }
        fit.plots.push_back(p);
    }

    const Eigen::MatrixXd meanRows = MeanRows(plots, design, fit.n);
    const Eigen::MatrixXd covariance = fit.msError * meanRows * unscaled * meanRows.transpose();
    for (int t = 0; t < fit.n; ++t)
        fit.means.push_back({o.mean + meanRows.row(t).dot(beta), std::sqrt(covariance(t, t))});
    fit.meanCovariance.assign(covariance.data(), covariance.data() + covariance.size());
    fit.errorVariance = fit.msError > 0.0;
    fit.treatmentsDiffer = true;
    fit.unit = {fit.Source(ModelTerm::Treatments).ss, fit.ssError, fit.msError, fit.ssTotal, fit.meanCovariance};
    return fit;
}

} // namespace ls::linear_model_detail
