#include "core/planning/planning.h"

#include "core/design/williams.h"

#include <Eigen/Dense>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/non_central_f.hpp>
#include <boost/math/tools/roots.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace ls {

PlannedDesign CompleteSquaresDesign(int n, int squares, FieldBlocking blocking)
{
    PlannedDesign design{n, blocking, {}};
    design.plots.reserve(static_cast<std::size_t>(squares) * n * n);
    for (int s = 0; s < squares; ++s)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                design.plots.push_back({s, i, j, (i + j) % n + 1});
    return design;
}

PlannedDesign FieldDesign(const std::vector<FieldSquare>& squares, FieldBlocking blocking)
{
    PlannedDesign design{squares.empty() ? 0 : squares.front().Size(), blocking, {}};
    for (std::size_t s = 0; s < squares.size(); ++s) {
        const FieldSquare& square = squares[s];
        for (int i = 1; i <= square.Size(); ++i)
            for (int j = 1; j <= square.Size(); ++j)
                if (!square.Lost(i, j))
                    design.plots.push_back({static_cast<int>(s), i - 1, j - 1, square.layout.At(i, j)});
    }
    return design;
}

PlannedDesign CrossOverDesign(const std::vector<TreatmentLayout>& squares)
{
    PlannedDesign design{squares.empty() ? 0 : squares.front().Size(), {Blocking::Shared, Blocking::Within}, {}, true};
    for (std::size_t s = 0; s < squares.size(); ++s) {
        const TreatmentLayout& square = squares[s];
        for (int period = 1; period <= square.Size(); ++period)
            for (int subject = 1; subject <= square.Size(); ++subject)
                design.plots.push_back({static_cast<int>(s), period - 1, subject - 1, square.At(period, subject),
                                        period == 1 ? 0 : square.At(period - 1, subject)});
    }
    return design;
}

namespace {

// Boost's series for the noncentral F counts its Poisson terms in an int
// from lambda / 2; beyond this noncentrality the power comes from the limit
// form in NoncentralFPower instead.
constexpr double kLargestSeriesNoncentrality = 1e9;

// Eigenvalues below this share of the largest are taken for zero: the
// information matrix of a connected design has entries of the order of the
// replication, its null directions come out at rounding level.
constexpr double kRankTolerance = 1e-9;

int NumericalRank(const Eigen::MatrixXd& symmetric)
{
    if (symmetric.size() == 0)
        return 0;
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(symmetric, Eigen::EigenvaluesOnly);
    const Eigen::VectorXd& values = solver.eigenvalues();
    const double largest = values.cwiseAbs().maxCoeff();
    if (largest == 0)
        return 0;
    return static_cast<int>((values.array() > kRankTolerance * largest).count());
}

} // namespace

TreatmentInformation DesignInformation(const PlannedDesign& design)
{
    const int t = design.treatments;
    const auto plots = static_cast<Eigen::Index>(design.plots.size());
    if (t < 2)
        throw std::invalid_argument("a design needs at least two treatments");
    int squares = 0, rows = 0, columns = 0;
    for (const PlannedPlot& plot : design.plots) {
        if (plot.treatment < 1 || plot.treatment > t || plot.square < 0 || plot.row < 0 || plot.column < 0 ||
            plot.previous < 0 || plot.previous > t)
            throw std::invalid_argument("a plot outside the design");
        squares = std::max(squares, plot.square + 1);
        rows = std::max(rows, plot.row + 1);
        columns = std::max(columns, plot.column + 1);
    }
    // Every level of every blocking factor gets its indicator; the
    // redundancies among them (the intercept is the sum of each factor's
    // indicators) are left to the rank-revealing factorization. Carry-over
    // has an indicator for each previous treatment and none in the first
    // period: with the periods in the model these span what the usual
    // sum-to-zero coding of carry-over spans, so the adjusted treatment
    // information is the same.
    const int rowLevels = design.blocking.rows == Blocking::Within ? squares * rows : rows;
    const int columnLevels = design.blocking.columns == Blocking::Within ? squares * columns : columns;
    const int carryoverLevels = design.carryover ? t : 0;
    const Eigen::Index blockColumns = 1 + squares + rowLevels + columnLevels + carryoverLevels;
    Eigen::MatrixXd blocks = Eigen::MatrixXd::Zero(plots, blockColumns);
    Eigen::MatrixXd treatments = Eigen::MatrixXd::Zero(plots, t);
    for (Eigen::Index k = 0; k < plots; ++k) {
        const PlannedPlot& plot = design.plots[static_cast<std::size_t>(k)];
        const int row = design.blocking.rows == Blocking::Within ? plot.square * rows + plot.row : plot.row;
        const int column =
            design.blocking.columns == Blocking::Within ? plot.square * columns + plot.column : plot.column;
        blocks(k, 0) = 1;
        blocks(k, 1 + plot.square) = 1;
        blocks(k, 1 + squares + row) = 1;
        blocks(k, 1 + squares + rowLevels + column) = 1;
        if (design.carryover && plot.previous > 0)
            blocks(k, 1 + squares + rowLevels + columnLevels + plot.previous - 1) = 1;
        treatments(k, plot.treatment - 1) = 1;
    }
    // (I - H_blocks) X_T from an orthonormal basis of the blocks' span.
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(blocks);
    qr.setThreshold(kRankTolerance);
    const Eigen::Index blockRank = qr.rank();
    const Eigen::MatrixXd basis = qr.householderQ() * Eigen::MatrixXd::Identity(plots, blockRank);
    const Eigen::MatrixXd residual = treatments - basis * (basis.transpose() * treatments);
    const Eigen::MatrixXd information = residual.transpose() * residual;

    TreatmentInformation result;
    result.treatments = t;
    result.matrix.assign(information.data(), information.data() + information.size()); // symmetric
    result.treatmentDf = NumericalRank(information);
    result.errorDf = static_cast<int>(plots - blockRank) - result.treatmentDf;
    return result;
}

TreatmentInformation CompleteSquaresInformation(int n, int squares, FieldBlocking blocking)
{
    // In a complete Latin square every treatment meets every row, column and
    // square equally often, so the treatment contrasts are orthogonal to the
    // blocks and the projection leaves them as they are.
    TreatmentInformation result;
    result.treatments = n;
    result.matrix.resize(static_cast<std::size_t>(n) * n);
    const double replication = static_cast<double>(squares) * n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            result.matrix[static_cast<std::size_t>(i) * n + j] = replication * ((i == j ? 1.0 : 0.0) - 1.0 / n);
    result.treatmentDf = n - 1;
    result.errorDf = CompleteErrorDf(n, squares, blocking);
    return result;
}

TreatmentInformation RepeatedWilliams(const TreatmentInformation& unit, int unitSquares, int repetitions)
{
    TreatmentInformation result = unit;
    for (double& entry : result.matrix)
        entry *= repetitions;
    const int n = unit.treatments;
    result.errorDf = unit.errorDf + (repetitions - 1) * unitSquares * n * (n - 1);
    return result;
}

namespace {

int WilliamsRepetitions(int n, int squares)
{
    const int unit = WilliamsSquareCount(n);
    if (squares < unit || squares % unit != 0)
        throw std::invalid_argument("a Williams design of " + std::to_string(n) +
                                    " treatments takes its squares in pairs, not " + std::to_string(squares));
    return squares / unit;
}

// The information of complete cross-over squares (every subject in every
// period once) without the general projection, whose QR is slow for large
// designs (seconds at 99 treatments): in a complete subjects x periods grid
// the squares, subjects and periods are removed by double centring, and
// carry-over then by the t x t reduction
//   C = T'T - T'R (R'R)^+ R'T
// of the centred treatment (T) and carry-over (R) indicators. R'R has the
// null vector 1 (the carry-over indicators add up to "not the first
// period", a period contrast), which R'T shares, so the pseudo-inverse
// serves.
TreatmentInformation CrossOverSquaresInformation(const std::vector<TreatmentLayout>& squares)
{
    const int t = squares.front().Size();
    const int subjects = static_cast<int>(squares.size()) * t;
    const Eigen::Index plots = static_cast<Eigen::Index>(subjects) * t;
    Eigen::MatrixXd direct = Eigen::MatrixXd::Zero(plots, t);
    Eigen::MatrixXd carryover = Eigen::MatrixXd::Zero(plots, t);
    for (std::size_t s = 0; s < squares.size(); ++s)
        for (int subject = 0; subject < t; ++subject)
            for (int period = 0; period < t; ++period) {
                const Eigen::Index k = (static_cast<Eigen::Index>(s) * t + subject) * t + period;
                direct(k, squares[s].At(period + 1, subject + 1) - 1) = 1;
                if (period > 0)
                    carryover(k, squares[s].At(period, subject + 1) - 1) = 1;
            }
    const auto centre = [&](Eigen::MatrixXd& columns) {
        for (Eigen::Index c = 0; c < columns.cols(); ++c) {
            // Plot k is subject k / t in period k % t.
            Eigen::Map<Eigen::MatrixXd> grid(columns.col(c).data(), t, subjects);
            const Eigen::VectorXd periodMeans = grid.rowwise().mean();
            const Eigen::RowVectorXd subjectMeans = grid.colwise().mean();
            const double grand = periodMeans.mean();
            grid.colwise() -= periodMeans;
            grid.rowwise() -= subjectMeans;
            grid.array() += grand;
        }
    };
    centre(direct);
    centre(carryover);
    const Eigen::MatrixXd carryoverCross = carryover.transpose() * carryover;
    const Eigen::MatrixXd mixed = carryover.transpose() * direct;
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(carryoverCross);
    const Eigen::VectorXd& values = solver.eigenvalues();
    const double largest = values.cwiseAbs().maxCoeff();
    Eigen::VectorXd inverse = Eigen::VectorXd::Zero(t);
    int carryoverRank = 0;
    for (int k = 0; k < t; ++k)
        if (values(k) > kRankTolerance * largest) {
            inverse(k) = 1 / values(k);
            ++carryoverRank;
        }
    const Eigen::MatrixXd reduced = solver.eigenvectors().transpose() * mixed;
    const Eigen::MatrixXd information =
        direct.transpose() * direct - reduced.transpose() * inverse.asDiagonal() * reduced;

    TreatmentInformation result;
    result.treatments = t;
    result.matrix.assign(information.data(), information.data() + information.size());
    result.treatmentDf = NumericalRank(information);
    result.errorDf = static_cast<int>(plots) - (subjects + t - 1) - carryoverRank - result.treatmentDf;
    return result;
}

TreatmentInformation WilliamsUnitInformation(int n) { return CrossOverSquaresInformation(WilliamsSquares(n)); }

double Trace(const TreatmentInformation& information)
{
    double trace = 0;
    for (int i = 0; i < information.treatments; ++i)
        trace += information.matrix[static_cast<std::size_t>(i) * information.treatments + i];
    return trace;
}

} // namespace

TreatmentInformation WilliamsInformation(int n, int squares)
{
    const int repetitions = WilliamsRepetitions(n, squares);
    return RepeatedWilliams(WilliamsUnitInformation(n), WilliamsSquareCount(n), repetitions);
}

double WilliamsDirectEfficiency(int n)
{
    return Trace(WilliamsUnitInformation(n)) / (static_cast<double>(WilliamsSquareCount(n)) * n * (n - 1));
}

int PlanSquareStep(const PlanSettings& settings)
{
    return settings.layout == PlanLayout::Williams ? WilliamsSquareCount(settings.n) : 1;
}

TreatmentInformation PlanInformation(const PlanSettings& settings, int squares)
{
    return settings.layout == PlanLayout::Williams ? WilliamsInformation(settings.n, squares)
                                                   : CompleteSquaresInformation(settings.n, squares, settings.blocking);
}

namespace {

double Entry(const TreatmentInformation& information, int i, int j)
{
    return information.matrix[static_cast<std::size_t>(i) * information.treatments + j];
}

// The smallest tau' C tau over the pairs of treatments for tau = e_j - e_i:
// the pair the design separates worst.
double LeastSeparatedPair(const TreatmentInformation& information)
{
    double least = std::numeric_limits<double>::infinity();
    for (int i = 0; i < information.treatments; ++i)
        for (int j = i + 1; j < information.treatments; ++j)
            least = std::min(least, Entry(information, i, i) + Entry(information, j, j) - 2 * Entry(information, i, j));
    return least;
}

double Noncentrality(const TreatmentInformation& information, const PlanEffect& effect, double sigma)
{
    const int t = information.treatments;
    const double variance = sigma * sigma;
    switch (effect.kind) {
    case PlanEffect::Kind::Difference:
        // tau = (difference / 2) (e_j - e_i)
        return effect.difference * effect.difference / 4 * LeastSeparatedPair(information) / variance;
    case PlanEffect::Kind::EffectSize:
        // f^2 = sum tau^2 / (t sigma^2), and the least favourable pattern
        // has sum tau^2 = difference^2 / 2.
        return 2.0 * t * effect.effectSize * effect.effectSize / 4 * LeastSeparatedPair(information);
    case PlanEffect::Kind::Means: {
        if (static_cast<int>(effect.means.size()) != t)
            throw std::invalid_argument("as many means as treatments are needed");
        double grand = 0;
        for (double mean : effect.means)
            grand += mean;
        grand /= t;
        double sum = 0;
        for (int i = 0; i < t; ++i)
            for (int j = 0; j < t; ++j)
                sum += (effect.means[i] - grand) * Entry(information, i, j) * (effect.means[j] - grand);
        return std::max(sum, 0.0) / variance;
    }
    }
    return 0;
}

} // namespace

double NoncentralFPower(int treatmentDf, int errorDf, double lambda, double alpha)
{
    if (treatmentDf < 1 || errorDf < 1)
        throw std::invalid_argument("the F test needs degrees of freedom");
    const boost::math::fisher_f_distribution<double> central(treatmentDf, errorDf);
    const double critical = quantile(complement(central, alpha));
    if (lambda <= 0)
        return cdf(complement(central, critical));
    if (lambda > kLargestSeriesNoncentrality) {
        // Far out the noncentral chi-square of the numerator is sharp about
        // its mean lambda + df1 (relative spread sqrt(2 (df1 + 2 lambda)) /
        // lambda, below 1e-4 here), so the test rejects when the error's
        // central chi-square W (df2) stays below df2 (lambda + df1) / (c df1).
        if (!std::isfinite(lambda))
            return 1.0;
        const boost::math::chi_squared_distribution<double> error(errorDf);
        const double bound = errorDf * ((lambda + treatmentDf) / (critical * treatmentDf));
        return std::isfinite(bound) ? cdf(error, bound) : 1.0;
    }
    const boost::math::non_central_f_distribution<double> shifted(treatmentDf, errorDf, lambda);
    return cdf(complement(shifted, critical));
}

double NoncentralityForPower(int treatmentDf, int errorDf, double power, double alpha)
{
    if (!(power > 0 && power < 1))
        throw std::invalid_argument("the power is a probability");
    if (power <= alpha)
        return 0;
    const auto gap = [&](double lambda) { return NoncentralFPower(treatmentDf, errorDf, lambda, alpha) - power; };
    double low = 0, high = 1;
    while (gap(high) < 0) {
        low = high;
        high *= 2;
    }
    std::uintmax_t iterations = 200;
    const auto [left, right] =
        boost::math::tools::toms748_solve(gap, low, high, boost::math::tools::eps_tolerance<double>(50), iterations);
    return (left + right) / 2;
}

PlanLine DesignPower(const TreatmentInformation& information, const PlanEffect& effect, double sigma, double alpha)
{
    if (information.treatmentDf < 1)
        throw std::invalid_argument("the design leaves no treatment contrast to test");
    if (information.errorDf < 1)
        throw std::invalid_argument("the design leaves no error degrees of freedom");
    PlanLine line;
    line.treatmentDf = information.treatmentDf;
    line.errorDf = information.errorDf;
    line.noncentrality = Noncentrality(information, effect, sigma);
    const boost::math::fisher_f_distribution<double> central(line.treatmentDf, line.errorDf);
    line.critical = quantile(complement(central, alpha));
    line.power = NoncentralFPower(line.treatmentDf, line.errorDf, line.noncentrality, alpha);
    return line;
}

double SmallestDifference(const TreatmentInformation& information, double sigma, double alpha, double power)
{
    if (information.treatmentDf < 1 || information.errorDf < 1)
        throw std::invalid_argument("the design leaves nothing to test");
    const double lambda = NoncentralityForPower(information.treatmentDf, information.errorDf, power, alpha);
    return std::sqrt(4 * sigma * sigma * lambda / LeastSeparatedPair(information));
}

Plan PlanSquares(const PlanSettings& settings, const PlanEffect& effect)
{
    Plan plan;
    const int step = PlanSquareStep(settings);
    // A Williams design's projection is computed once, for one repetition;
    // the search below may look at hundreds of them.
    std::optional<TreatmentInformation> unit;
    if (settings.layout == PlanLayout::Williams)
        unit = WilliamsUnitInformation(settings.n);
    const auto lineFor = [&](int squares) {
        PlanLine line = DesignPower(unit ? RepeatedWilliams(*unit, step, WilliamsRepetitions(settings.n, squares))
                                         : CompleteSquaresInformation(settings.n, squares, settings.blocking),
                                    effect, settings.sigma, settings.alpha);
        line.squares = squares;
        return line;
    };
    for (int squares = step; squares <= settings.mostSquares; squares += step) {
        plan.lines.push_back(lineFor(squares));
        if (!plan.smallestSquares && plan.lines.back().power >= settings.targetPower)
            plan.smallestSquares = squares;
    }
    for (int squares = (settings.mostSquares / step + 1) * step; !plan.smallestSquares && squares <= kMostPlanSquares;
         squares += step)
        if (lineFor(squares).power >= settings.targetPower)
            plan.smallestSquares = squares;
    return plan;
}

double SigmaFromVariation(double coefficient, double mean) { return coefficient * std::abs(mean); }

} // namespace ls
