#include "core/linear_model/design_matrix.h"
#include "core/statistics/distributions.h"
#include "core/text/catalogue.h"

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
                     const std::vector<Plot>& designPlots, const DesignColumns& design)
{
    std::vector<std::size_t> observed;
    for (std::size_t k = 0; k < plots.size(); ++k)
        if (!IsLost(squares, plots[k]))
            observed.push_back(k);
    Observations o;
    o.x.resize(static_cast<Eigen::Index>(observed.size()), design.Count());
    o.y.resize(o.x.rows());
    for (Eigen::Index k = 0; k < o.x.rows(); ++k) {
        const Plot& plot = plots[observed[k]];
        design.Fill(designPlots[observed[k]], o.x.row(k));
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

// A whole row or column lost leaves its level without an estimate: the fit
// goes on without it (its column of the design is aliased, as R's lm drops
// it), and is refused only when the treatments themselves cannot all be
// estimated, or no error degree of freedom is left.
void CheckEstimable(const Eigen::MatrixXd& x, const Eigen::VectorXd& y, const DesignColumns& design, int rank,
                    const std::vector<ModelTerm>& terms)
{
    if (rank < x.rows() && rank == design.Count())
        return;
    std::vector<ModelTerm> blocks(terms.begin(), terms.end() - 1);
    const int treatmentDf = rank - FitColumns(ColumnsOf(x, design, blocks), y).rank;
    if (treatmentDf < design.End(ModelTerm::Treatments) - design.Begin(ModelTerm::Treatments))
        RefuseInestimable(true);
    if (rank >= x.rows())
        throw ModelRefused(
            Say(Language::Spanish, "con estas parcelas perdidas no queda ningún grado de libertad para el error"),
            Say(Language::English, "con estas parcelas perdidas no queda ningún grado de libertad para el error"));
}

// The plots as the design numbers their rows and columns. The first level
// of a row or column factor is the one the intercept carries; when that
// level has no observed plot (a whole row or column lost), it changes
// places with the first level that has one, so that the lost level is a
// column of zeros in the design, which the pivoting leaves out exactly. The
// fit does not depend on how the levels are numbered.
std::vector<Plot> DesignPlots(const std::vector<FieldSquare>& squares, const std::vector<Plot>& plots,
                              FieldBlocking blocking)
{
    const int squareCount = static_cast<int>(squares.size());
    const int n = squares.front().Size();
    // observed[s][level] for rows (0) and columns (1); shared factors pool the squares.
    const auto relabel = [&](bool rows, Blocking b) {
        const int groups = b == Blocking::Shared ? 1 : squareCount;
        std::vector<std::vector<int>> seen(groups, std::vector<int>(n, 0));
        for (const Plot& plot : plots)
            if (!IsLost(squares, plot))
                ++seen[b == Blocking::Shared ? 0 : plot.square][rows ? plot.row : plot.column];
        std::vector<std::vector<int>> to(groups, std::vector<int>(n));
        for (int g = 0; g < groups; ++g) {
            for (int level = 0; level < n; ++level)
                to[g][level] = level;
            if (seen[g][0] == 0)
                for (int level = 1; level < n; ++level)
                    if (seen[g][level] > 0) {
                        std::swap(to[g][0], to[g][level]);
                        break;
                    }
        }
        return to;
    };
    const std::vector<std::vector<int>> rowTo = relabel(true, blocking.rows);
    const std::vector<std::vector<int>> columnTo = relabel(false, blocking.columns);
    std::vector<Plot> relabelled = plots;
    for (Plot& plot : relabelled) {
        plot.row = rowTo[blocking.rows == Blocking::Shared ? 0 : plot.square][plot.row];
        plot.column = columnTo[blocking.columns == Blocking::Shared ? 0 : plot.square][plot.column];
    }
    return relabelled;
}

// Whether the design row x is an estimable function: in the row space of X,
// x G = x with G = (X'X)^- X'X.
bool Estimable(const Eigen::RowVectorXd& x, const Eigen::MatrixXd& projector)
{
    return (x - x * projector).norm() <= 1e-8 * std::max(1.0, x.norm());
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
// A row or column without any observed plot has no estimate, so the
// average runs over the plots of the levels that have one (the lost level
// dropped).
Eigen::MatrixXd MeanRows(const std::vector<Plot>& plots, const DesignColumns& design, int n,
                         const Eigen::MatrixXd& projector)
{
    Eigen::RowVectorXd blocks = Eigen::RowVectorXd::Zero(design.Count());
    Eigen::RowVectorXd x(design.Count());
    int counted = 0;
    for (const Plot& plot : plots) {
        design.Fill({plot.square, plot.row, plot.column, 1}, x);
        if (!Estimable(x, projector))
            continue;
        blocks += x;
        ++counted;
    }
    blocks /= static_cast<double>(counted);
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
// reference the structured fit is checked and timed against, and for the
// fields that lose a whole row or column (a level without data).
LinearFit FitLinearModelDense(const std::vector<FieldSquare>& squares, FieldBlocking blocking)
{
    LinearFit fit = StartFit(squares, blocking);

    const DesignColumns design(fit.n, fit.squares, fit.blocking);
    const std::vector<Plot> plots = EveryPlot(squares);
    const std::vector<Plot> designPlots = DesignPlots(squares, plots, fit.blocking);
    const Observations o = Observe(squares, plots, designPlots, design);
    const std::vector<ModelTerm> terms = PresentTerms(fit.squares);

    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(o.x);
    const int rank = static_cast<int>(qr.rank());
    CheckEstimable(o.x, o.y, design, rank, terms);
    // A basic solution: the aliased columns (a level without plots) get 0.
    const Eigen::VectorXd beta = qr.solve(o.y);
    // (X'X)^- = P [R11^-1 R11^-T, 0; 0, 0] P' from X P = Q R, R11 the rank x
    // rank corner: (X'X)^-1 itself when X has full rank, otherwise a
    // generalized inverse that gives every estimable function its unique
    // variance.
    const Eigen::MatrixXd rInverse = qr.matrixR()
                                         .topLeftCorner(rank, rank)
                                         .triangularView<Eigen::Upper>()
                                         .solve(Eigen::MatrixXd::Identity(rank, rank));
    Eigen::MatrixXd inner = Eigen::MatrixXd::Zero(design.Count(), design.Count());
    inner.topLeftCorner(rank, rank) = rInverse * rInverse.transpose();
    const Eigen::MatrixXd unscaled = qr.colsPermutation() * inner * qr.colsPermutation().transpose();
    const Eigen::MatrixXd projector = unscaled * (o.x.transpose() * o.x);

    fit.errorDf = static_cast<int>(o.x.rows()) - rank;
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
    for (std::size_t k = 0; k < plots.size(); ++k) {
        const Plot& plot = plots[k];
        design.Fill(designPlots[k], x);
        FittedPlot p{plot.square + 1, plot.row + 1, plot.column + 1, plot.treatment, IsLost(squares, plot)};
        // A lost plot of a row or column without any observation has no
        // estimate.
        p.fitted = Estimable(x, projector) ? o.mean + x.dot(beta) : kNaN;
        if (p.lost) {
            p.observed = p.residual = p.leverage = kNaN;
        } else {
            p.observed = squares[plot.square].sample.y(plot.row + 1, plot.column + 1);
            p.residual = p.observed - p.fitted;
            p.leverage = x * unscaled * x.transpose();
        }
        fit.plots.push_back(p);
    }

    const Eigen::MatrixXd meanRows = MeanRows(designPlots, design, fit.n, projector);
    const Eigen::MatrixXd covariance = fit.msError * meanRows * unscaled * meanRows.transpose();
    for (int t = 0; t < fit.n; ++t)
        fit.means.push_back({o.mean + meanRows.row(t).dot(beta), std::sqrt(covariance(t, t))});
    fit.meanCovariance.assign(covariance.data(), covariance.data() + covariance.size());
    // The rule of the structured fit: an error variance where some residual
    // is beyond what rounding may leave of 0, and without one the
    // treatments differ where two of their means do by more than that.
    double largestResidual = 0.0, largestObservation = 0.0;
    for (const FittedPlot& p : fit.plots)
        if (!p.lost) {
            largestResidual = std::isnan(p.residual) ? kNaN : std::max(largestResidual, std::fabs(p.residual));
            largestObservation = std::max(largestObservation, std::fabs(p.observed));
        }
    const double rounding = RoundingOfOneResidual(largestObservation, fit.n, fit.squares, fit.lost);
    fit.errorVariance = largestResidual > rounding; // false for NaN
    fit.treatmentsDiffer = false;
    for (int t = 1; t < fit.n; ++t)
        fit.treatmentsDiffer =
            fit.treatmentsDiffer || !(std::fabs(fit.means[t].mean - fit.means[0].mean) <= rounding); // NaN: differ
    fit.unit = {fit.Source(ModelTerm::Treatments).ss, fit.ssError, fit.msError, fit.ssTotal, fit.meanCovariance};
    return fit;
}

} // namespace ls::linear_model_detail
