#include "core/linear_model/carryover.h"

#include "core/linear_model/design_matrix.h"
#include "core/statistics/distributions.h"
#include "core/text/catalogue.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ls {

using namespace linear_model_detail;

namespace {

using RowRef = Eigen::Ref<Eigen::RowVectorXd, 0, Eigen::InnerStride<>>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The terms in the order of the table.
constexpr std::array<ModelTerm, 5> kCarryoverTerms{ModelTerm::Squares, ModelTerm::Rows, ModelTerm::Columns,
                                                   ModelTerm::Treatments, ModelTerm::Carryover};

// The columns of the model: the intercept, then each term's. Squares,
// periods, subjects and direct treatments in dummy coding (the first level
// of each left out; periods and subjects within a square leave out that
// square's first); the carry-over in sum-to-zero coding, column k (k = 1 ..
// n - 1) being [previous treatment = k] - [previous treatment = n] and every
// first period 0, so that its coefficients are the carry-over effects of
// treatments 1 .. n - 1 and that of n is minus their sum.
class CarryoverColumns {
public:
    CarryoverColumns(int n, int squares, Blocking periods) : n_(n), squares_(squares), periods_(periods)
    {
        const int periodLevels = periods == Blocking::Shared || squares < 2 ? n - 1 : squares * (n - 1);
        const std::array<int, 5> widths{squares - 1, periodLevels, squares * (n - 1), n - 1, n - 1};
        end_[0] = 1;
        for (std::size_t k = 0; k < widths.size(); ++k)
            end_[k + 1] = end_[k] + widths[k];
    }

    int Count() const { return end_.back(); }
    int Begin(ModelTerm term) const { return end_[static_cast<int>(term)]; }
    int End(ModelTerm term) const { return end_[static_cast<int>(term) + 1]; }
    int Width(ModelTerm term) const { return End(term) - Begin(term); }

    // The design row of a plot (square, period, subject from 0; treatments
    // from 1, previous 0 in a first period), into x of Count() entries.
    void Fill(int square, int period, int subject, int treatment, int previous, RowRef x) const
    {
        x.setZero();
        x(0) = 1.0;
        if (square > 0)
            x(Begin(ModelTerm::Squares) + square - 1) = 1.0;
        if (period > 0)
            x(Begin(ModelTerm::Rows) + (SharedPeriods() ? 0 : square * (n_ - 1)) + period - 1) = 1.0;
        if (subject > 0)
            x(Begin(ModelTerm::Columns) + square * (n_ - 1) + subject - 1) = 1.0;
        if (treatment > 1)
            x(Begin(ModelTerm::Treatments) + treatment - 2) = 1.0;
        if (previous == n_)
            x.segment(Begin(ModelTerm::Carryover), n_ - 1).setConstant(-1.0);
        else if (previous > 0)
            x(Begin(ModelTerm::Carryover) + previous - 1) = 1.0;
    }

    // Whether `outer` contains `inner`: subjects (and a square's own
    // periods) are nested in the squares, so type II does not adjust the
    // squares for them.
    bool Contains(ModelTerm outer, ModelTerm inner) const
    {
        if (inner != ModelTerm::Squares || squares_ < 2)
            return false;
        return outer == ModelTerm::Columns || (outer == ModelTerm::Rows && !SharedPeriods());
    }

private:
    bool SharedPeriods() const { return periods_ == Blocking::Shared || squares_ < 2; }

    int n_, squares_;
    Blocking periods_;
    std::array<int, 6> end_{};
};

std::vector<ModelTerm> PresentTerms(int squares)
{
    std::vector<ModelTerm> terms(kCarryoverTerms.begin(), kCarryoverTerms.end());
    if (squares < 2)
        terms.erase(terms.begin());
    return terms;
}

// The intercept's and the terms' columns of x.
Eigen::MatrixXd ColumnsOf(const Eigen::MatrixXd& x, const CarryoverColumns& columns,
                          const std::vector<ModelTerm>& terms)
{
    int count = 1;
    for (const ModelTerm term : terms)
        count += columns.Width(term);
    Eigen::MatrixXd part(x.rows(), count);
    part.col(0) = x.col(0);
    int at = 1;
    for (const ModelTerm term : terms) {
        part.middleCols(at, columns.Width(term)) = x.middleCols(columns.Begin(term), columns.Width(term));
        at += columns.Width(term);
    }
    return part;
}

// The projection of y on the columns of x, as Q Q' y from a pivoted QR (so
// that the difference of two nested projections, a term's sum of squares,
// is not the difference of two large residual sums), and its rank.
struct Projection {
    Eigen::VectorXd fitted;
    int rank = 0;
};

Projection Project(const Eigen::MatrixXd& x, const Eigen::VectorXd& y)
{
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(x);
    Projection p;
    p.rank = static_cast<int>(qr.rank());
    Eigen::VectorXd z = qr.householderQ().adjoint() * y;
    z.tail(z.size() - p.rank).setZero();
    p.fitted = qr.householderQ() * z;
    return p;
}

// Whether the design row x is an estimable function: in the row space of X,
// x G = x with G = (X'X)^- X'X.
bool Estimable(const Eigen::RowVectorXd& x, const Eigen::MatrixXd& projector)
{
    return (x - x * projector).norm() <= 1e-8 * std::max(1.0, x.norm());
}

// The mean over the pairs of a, b of v(a, a) + v(b, b) - 2 v(a, b).
double MeanPairVariance(const Eigen::MatrixXd& v)
{
    const int k = static_cast<int>(v.rows());
    double sum = 0.0;
    for (int a = 0; a < k; ++a)
        for (int b = a + 1; b < k; ++b)
            sum += v(a, a) + v(b, b) - 2.0 * v(a, b);
    return sum / (k * (k - 1) / 2.0);
}

} // namespace

bool BalancedForCarryover(const std::vector<FieldSquare>& squares)
{
    const int n = squares.front().Size();
    std::vector<int> follows(static_cast<std::size_t>(n) * n, 0);
    for (const FieldSquare& square : squares)
        for (int i = 2; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                ++follows[(square.layout.At(i - 1, j) - 1) * n + square.layout.At(i, j) - 1];
    const int each = follows[1];
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (follows[a * n + b] != (a == b ? 0 : each))
                return false;
    return each > 0;
}

LinearFit FitCarryoverModel(const std::vector<FieldSquare>& squares, Blocking periods, const Progress& progress)
{
    LinearFit fit;
    fit.n = squares.front().Size();
    fit.squares = static_cast<int>(squares.size());
    fit.blocking = {fit.squares < 2 ? Blocking::Within : periods, Blocking::Within};
    fit.lost = LostCount(squares);
    fit.carryover = true;
    fit.balanced = BalancedForCarryover(squares);
    const int n = fit.n;
    const CarryoverColumns columns(n, fit.squares, periods);
    const std::vector<ModelTerm> terms = PresentTerms(fit.squares);

    // Every plot's design row (square by square, period by period); the
    // observed ones' with their observations less their mean, scaled to
    // the unit by a power of two (exactly), where no scale of the data over-
    // or underflows.
    const int count = fit.squares * n * n - fit.lost;
    const auto fillRow = [&](int s, int i, int j, RowRef x) {
        const TreatmentLayout& layout = squares[s].layout;
        columns.Fill(s, i - 1, j - 1, layout.At(i, j), i > 1 ? layout.At(i - 1, j) : 0, x);
    };
    Eigen::MatrixXd x(count, columns.Count());
    std::vector<double> observations;
    double mean = 0.0;
    for (int s = 0; s < fit.squares; ++s)
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                if (!squares[s].Lost(i, j)) {
                    fillRow(s, i, j, x.row(static_cast<Eigen::Index>(observations.size())));
                    observations.push_back(squares[s].sample.y(i, j));
                    mean += observations.back();
                }
    mean /= count;
    double largest = 0.0;
    for (const double v : observations)
        if (std::isfinite(v - mean))
            largest = std::max(largest, std::fabs(v - mean));
    const int e = largest > 0.0 ? -std::ilogb(largest) : 0;
    fit.unitExponent = e;
    Eigen::VectorXd y(count);
    for (int k = 0; k < count; ++k)
        y(k) = std::ldexp(observations[k] - mean, e);
    const auto squaresBack = [e](double v) { return std::ldexp(v, -2 * e); };
    const auto valuesBack = [e](double v) { return std::ldexp(v, -e); };

    ProgressSteps steps(progress, 2.0 * static_cast<double>(terms.size()) + 2.0);

    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(x);
    const int rank = static_cast<int>(qr.rank());
    steps.Step();
    const std::vector<ModelTerm> blocks(terms.begin(), terms.end() - 2);
    // What the direct treatments and the carry-over add to the rest: each
    // must have its n - 1 degrees of freedom.
    std::vector<ModelTerm> withoutCarryover(terms.begin(), terms.end() - 1);
    std::vector<ModelTerm> withoutDirect = blocks;
    withoutDirect.push_back(ModelTerm::Carryover);
    const int carryoverDf = rank - Project(ColumnsOf(x, columns, withoutCarryover), y).rank;
    const int directDf = rank - Project(ColumnsOf(x, columns, withoutDirect), y).rank;
    if (directDf < n - 1) {
        // A design whose direct treatments the carry-over hides, or lost
        // plots that leave them without data.
        if (fit.lost == 0 || Project(ColumnsOf(x, columns, withoutCarryover), y).rank -
                                     Project(ColumnsOf(x, columns, blocks), y).rank ==
                                 n - 1)
            throw CarryoverInestimable(CarryoverInestimable::Reason::Aliased, carryoverDf);
        RefuseInestimable(true);
    }
    if (carryoverDf < n - 1)
        throw CarryoverInestimable(CarryoverInestimable::Reason::Aliased, carryoverDf);
    if (rank >= count) {
        if (fit.lost == 0)
            throw CarryoverInestimable(CarryoverInestimable::Reason::NoErrorLeft, carryoverDf);
        throw ModelRefused(
            Say(Language::Spanish, "con estas parcelas perdidas no queda ningún grado de libertad para el error"),
            Say(Language::English, "con estas parcelas perdidas no queda ningún grado de libertad para el error"));
    }

    // The full model: a basic solution (aliased columns, levels without any
    // observation, get 0) and (X'X)^- = P [R11^-1 R11^-T, 0; 0, 0] P', which
    // gives every estimable function its unique variance.
    const Eigen::VectorXd beta = qr.solve(y);
    const Eigen::MatrixXd rInverse = qr.matrixR()
                                         .topLeftCorner(rank, rank)
                                         .triangularView<Eigen::Upper>()
                                         .solve(Eigen::MatrixXd::Identity(rank, rank));
    Eigen::MatrixXd inner = Eigen::MatrixXd::Zero(columns.Count(), columns.Count());
    inner.topLeftCorner(rank, rank) = rInverse * rInverse.transpose();
    const Eigen::MatrixXd unscaled = qr.colsPermutation() * inner * qr.colsPermutation().transpose();
    const Eigen::MatrixXd projector = unscaled * (x.transpose() * x);
    const Eigen::VectorXd fitted = x * beta;
    const Eigen::VectorXd residual = y - fitted;

    fit.errorDf = count - rank;
    fit.unit.ssError = residual.squaredNorm();
    fit.unit.msError = fit.unit.ssError / fit.errorDf;
    fit.ssError = squaresBack(fit.unit.ssError);
    fit.msError = squaresBack(fit.unit.msError);
    fit.totalDf = count - 1;
    fit.unit.ssTotal = y.squaredNorm();
    fit.ssTotal = squaresBack(fit.unit.ssTotal);
    // What rounding may leave of an exact 0 in one residual, as for the
    // other fits (Higham, Accuracy and Stability of Numerical Algorithms,
    // 2nd ed., 2002, section 19.3: a Householder least-squares solution is
    // backward stable, its error a modest multiple of the unit roundoff
    // times the size of the data).
    const double rounding = 8.0 * (columns.Count() + 1) * std::numeric_limits<double>::epsilon() *
                            std::max(1.0, y.cwiseAbs().maxCoeff());
    fit.errorVariance = residual.cwiseAbs().maxCoeff() > rounding;

    // Type II: each term against the model of every term that neither is
    // it nor contains it (car::Anova(fit, type = 2) in R; Fox and Weisberg,
    // An R Companion to Applied Regression): the direct treatments adjusted
    // for the carry-over and the carry-over for the direct treatments.
    for (const ModelTerm term : terms) {
        std::vector<ModelTerm> others;
        for (const ModelTerm other : terms)
            if (other != term && !columns.Contains(other, term))
                others.push_back(other);
        const Projection without = Project(ColumnsOf(x, columns, others), y);
        steps.Step();
        others.push_back(term);
        const Projection with = Project(ColumnsOf(x, columns, others), y);
        ModelSource source;
        source.term = term;
        source.df = with.rank - without.rank;
        const double ss = (with.fitted - without.fitted).squaredNorm();
        source.ss = squaresBack(ss);
        source.ms = squaresBack(ss / source.df);
        source.f = (ss / source.df) / fit.unit.msError;
        source.pValue = FUpperTail(source.f, source.df, fit.errorDf);
        if (term == ModelTerm::Treatments)
            fit.unit.ssTreatments = ss;
        fit.sources.push_back(source);
    }

    // The plots: observed ones with their fit and leverage, lost ones with
    // their estimate where they have one.
    int k = 0;
    Eigen::RowVectorXd row(columns.Count());
    for (int s = 0; s < fit.squares; ++s)
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                fillRow(s, i, j, row);
                FittedPlot p{s + 1, i, j, squares[s].layout.At(i, j), squares[s].Lost(i, j)};
                if (p.lost) {
                    p.fitted = Estimable(row, projector) ? mean + valuesBack(row.dot(beta)) : kNaN;
                    p.observed = p.residual = p.leverage = kNaN;
                } else {
                    p.observed = observations[k];
                    p.fitted = mean + valuesBack(fitted(k));
                    p.residual = valuesBack(residual(k));
                    p.leverage = row * unscaled * row.transpose();
                    ++k;
                }
                fit.plots.push_back(p);
            }
    steps.Step();

    // The least-squares means of the direct effects (Searle, Speed and
    // Milliken, "Population marginal means in the linear model", 1980): the
    // design row averaged over every plot of the complete field whose
    // square, period and subject have an estimate, the treatment set to t
    // and the carry-over to its average, 0 (its effects sum to zero).
    Eigen::RowVectorXd blockRow = Eigen::RowVectorXd::Zero(columns.Count());
    int counted = 0;
    for (int s = 0; s < fit.squares; ++s)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                columns.Fill(s, i, j, 1, 0, row);
                if (!Estimable(row, projector))
                    continue;
                blockRow += row;
                ++counted;
            }
    blockRow /= static_cast<double>(counted);
    Eigen::MatrixXd meanRows(n, columns.Count());
    for (int t = 1; t <= n; ++t) {
        meanRows.row(t - 1) = blockRow;
        if (t > 1)
            meanRows(t - 1, columns.Begin(ModelTerm::Treatments) + t - 2) = 1.0;
    }
    const Eigen::MatrixXd meanWeights = meanRows * unscaled * meanRows.transpose();
    const Eigen::MatrixXd unitCovariance = fit.unit.msError * meanWeights;
    for (int t = 1; t <= n; ++t)
        fit.means.push_back({mean + valuesBack(meanRows.row(t - 1).dot(beta)),
                             valuesBack(std::sqrt(unitCovariance(t - 1, t - 1)))});
    fit.unit.meanCovariance.assign(unitCovariance.data(), unitCovariance.data() + unitCovariance.size());
    for (const double c : fit.unit.meanCovariance)
        fit.meanCovariance.push_back(squaresBack(c));
    fit.treatmentsDiffer = false;
    for (int t = 2; t <= n; ++t)
        fit.treatmentsDiffer = fit.treatmentsDiffer ||
                               !(std::fabs(meanRows.row(t - 1).dot(beta) - meanRows.row(0).dot(beta)) <= rounding);

    // The carry-over effects: the coefficients of treatments 1 .. n - 1 and
    // minus their sum for n.
    Eigen::MatrixXd carryRows = Eigen::MatrixXd::Zero(n, columns.Count());
    for (int t = 1; t < n; ++t)
        carryRows(t - 1, columns.Begin(ModelTerm::Carryover) + t - 1) = 1.0;
    carryRows.row(n - 1).segment(columns.Begin(ModelTerm::Carryover), n - 1).setConstant(-1.0);
    const Eigen::MatrixXd carryWeights = carryRows * unscaled * carryRows.transpose();
    for (int t = 1; t <= n; ++t)
        fit.carryoverEffects.push_back({valuesBack(carryRows.row(t - 1).dot(beta)),
                                        valuesBack(std::sqrt(fit.unit.msError * carryWeights(t - 1, t - 1)))});

    // The efficiencies, from the variances per unit error variance; the
    // ideal design has each treatment's replication among the observations.
    std::vector<int> replicates(n + 1, 0);
    for (const FittedPlot& p : fit.plots)
        if (!p.lost)
            ++replicates[p.treatment];
    double ideal = 0.0;
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b)
            ideal += 1.0 / replicates[a] + 1.0 / replicates[b];
    ideal /= n * (n - 1) / 2.0;
    fit.efficiency = {ideal / MeanPairVariance(meanWeights), ideal / MeanPairVariance(carryWeights)};
    progress.Report(1.0);
    return fit;
}

} // namespace ls
