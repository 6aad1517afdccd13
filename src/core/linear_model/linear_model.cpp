#include "core/linear_model/linear_model.h"

#include "core/linear_model/complete_design.h"
#include "core/linear_model/design_matrix.h"
#include "core/statistics/distributions.h"
#include "core/text/catalogue.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace ls {

using namespace linear_model_detail;

namespace linear_model_detail {

namespace {

std::string BlockingWords(FieldBlocking blocking, int squares, Language language)
{
    if (squares < 2)
        return "";
    const auto words = [language](Blocking b) {
        return b == Blocking::Within ? Say(language, "propias de cada cuadrado") : Say(language, "comunes");
    };
    return Say(language, " (filas {}, columnas {})", {words(blocking.rows), words(blocking.columns)});
}

} // namespace

void CheckLostPlots(int lost, int n, int squares, FieldBlocking blocking)
{
    const int most = CompleteErrorDf(n, squares, blocking) - 1;
    const auto reason = [&](Language language) {
        return Say(language, "hay {} parcelas perdidas y el error admite {} como mucho{}",
                   {std::to_string(lost), std::to_string(std::max(most, 0)), BlockingWords(blocking, squares, language)});
    };
    if (lost > most)
        throw ModelRefused(reason(Language::Spanish), reason(Language::English));
}

LinearFit StartFit(const std::vector<FieldSquare>& squares, FieldBlocking blocking)
{
    LinearFit fit;
    fit.n = squares.front().Size();
    fit.squares = static_cast<int>(squares.size());
    // With one square, shared and within are the same model.
    fit.blocking = fit.squares < 2 ? FieldBlocking{} : blocking;
    fit.lost = LostCount(squares);
    CheckLostPlots(fit.lost, fit.n, fit.squares, fit.blocking);
    return fit;
}

void RefuseInestimable(bool treatments)
{
    const auto reason = [treatments](Language language) {
        return treatments ? Say(language, "con estas parcelas perdidas los tratamientos no se pueden estimar")
                          : Say(language, "con estas parcelas perdidas no se pueden estimar todas las filas y "
                                          "columnas (se perdió una fila o una columna entera)");
    };
    throw ModelRefused(reason(Language::Spanish), reason(Language::English));
}

} // namespace linear_model_detail

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A pivot of the lost plots' system below this is a direction the observed
// plots do not determine (the system's eigenvalues lie in [0, 1]).
constexpr double kSingular = 1e-10;

// The fit of the observed plots of the field by least squares, through the
// complete design (Yates 1933, "The analysis of replicated experiments when
// the field results are incomplete"; the matrix form as in Searle, Linear
// Models, 1971, section 8.2).
//
// Let y0 be the observations with 0 at the m lost plots, E the selection of
// the lost plots, H the complete design's projector (closed form, one pass)
// and R = I - H. Filling the lost plots with the z that minimise the
// complete residual sum of squares gives the fit of the observed plots: the
// residuals vanish at the lost plots, z their estimates. With
// A = E' R E = I - H_LL, an m x m matrix, and r = R y0,
//   A z = -r_L,   e = R (y0 + E z) = r + (E z - H E z),
// the residuals e at the observed plots; the observed-data fit has rank
// rank(H) - m + rank(A) (Searle: each lost plot takes one degree of freedom
// from the error unless it leaves an effect without data, which rank(A)
// shows). Its residual projector on the observed plots is the Schur
// complement R_OO - R_OL A^-1 R_LO, whence the leverages. So the fit costs
// a few passes over the field and one m x m system: about linear in the
// number of plots where few are lost, against the cube of it for a dense
// factorisation of the whole design.
class ObservedFit {
public:
    ObservedFit(const CompleteDesign& design, std::vector<int> lost, std::vector<double> y0)
        : design_(design), lost_(std::move(lost)), y0_(std::move(y0))
    {
    }

    struct Model {
        int rank = 0;
        double rss = 0.0;
        std::vector<double> residual; // every plot, 0 at the lost
        Eigen::VectorXd estimate;     // at the lost plots
        // A = L L'; none without lost plots (an LLT never computed holds
        // undefined state that a copy or a move would read).
        std::optional<Eigen::LLT<Eigen::MatrixXd>> system;
    };

    // The model of `terms`, fitted once and kept; the factorisation of its
    // lost plots' system only when asked for (m^2 doubles each).
    const Model& Of(unsigned terms, bool keepSystem = false)
    {
        const auto found = models_.find(terms);
        if (found != models_.end())
            return found->second;
        Model model = Solve(terms);
        if (!keepSystem)
            model.system.reset();
        return models_.emplace(terms, std::move(model)).first->second;
    }

    // A = I - H_LL for the model.
    Eigen::MatrixXd LostSystem(unsigned terms) const
    {
        const int m = static_cast<int>(lost_.size());
        Eigen::MatrixXd a(m, m);
        for (int k = 0; k < m; ++k)
            for (int l = 0; l < m; ++l)
                a(k, l) = (k == l ? 1.0 : 0.0) - design_.Hat(terms, lost_[k], lost_[l]);
        return a;
    }

private:
    Model Solve(unsigned terms) const
    {
        Model model;
        const int m = static_cast<int>(lost_.size());
        const int plots = design_.Plots();
        std::vector<double> r = Residual(terms, y0_);
        int rankA = m;
        if (m > 0) {
            const Eigen::MatrixXd a = LostSystem(terms);
            const Eigen::LLT<Eigen::MatrixXd>& system = model.system.emplace(a);
            const bool regular = system.info() == Eigen::Success && system.matrixLLT().diagonal().minCoeff() > 0.0 &&
                                 system.matrixLLT().diagonal().array().square().minCoeff() > kSingular;
            if (!regular) {
                // Only a fit that is refused gets here: its rank, from a
                // pivoted factorisation.
                const Eigen::LDLT<Eigen::MatrixXd> ldlt(a);
                rankA = static_cast<int>((ldlt.vectorD().array() > kSingular).count());
                model.rank = design_.Rank(terms) - m + rankA;
                model.rss = kNaN;
                return model;
            }
            Eigen::VectorXd rLost(m);
            for (int k = 0; k < m; ++k)
                rLost(k) = r[lost_[k]];
            model.estimate = system.solve(-rLost);
            std::vector<double> filled(plots, 0.0);
            for (int k = 0; k < m; ++k)
                filled[lost_[k]] = model.estimate(k);
            const std::vector<double> correction = Residual(terms, filled);
            for (int a = 0; a < plots; ++a)
                r[a] += correction[a];
            for (const int a : lost_)
                r[a] = 0.0;
        }
        model.rank = design_.Rank(terms) - m + rankA;
        for (const double e : r)
            model.rss += e * e;
        model.residual = std::move(r);
        return model;
    }

    std::vector<double> Residual(unsigned terms, const std::vector<double>& y) const
    {
        std::vector<double> fit = design_.Fit(terms, y);
        for (std::size_t a = 0; a < fit.size(); ++a)
            fit[a] = y[a] - fit[a];
        return fit;
    }

    const CompleteDesign& design_;
    std::vector<int> lost_;
    std::vector<double> y0_;
    std::map<unsigned, Model> models_;
};

std::vector<ModelTerm> PresentTerms(int squares)
{
    std::vector<ModelTerm> terms{ModelTerm::Squares, ModelTerm::Rows, ModelTerm::Columns, ModelTerm::Treatments};
    if (squares < 2)
        terms.erase(terms.begin());
    return terms;
}

// Whether `outer` contains `inner`, as rows nested in squares contain the
// squares: type II adjusts a term for every other term but those.
bool Contains(ModelTerm outer, ModelTerm inner, int squares, FieldBlocking blocking)
{
    if (inner != ModelTerm::Squares || squares < 2)
        return false;
    return (outer == ModelTerm::Rows && blocking.rows == Blocking::Within) ||
           (outer == ModelTerm::Columns && blocking.columns == Blocking::Within);
}

unsigned Bits(const std::vector<ModelTerm>& terms)
{
    unsigned bits = 0;
    for (const ModelTerm term : terms)
        bits |= CompleteDesign::Bit(term);
    return bits;
}

} // namespace

// The term must be one that was fitted: a fit of a single square has no source for squares.
const ModelSource& LinearFit::Source(ModelTerm term) const
{
    return *std::find_if(sources.begin(), sources.end(), [term](const ModelSource& s) { return s.term == term; });
}

LinearFit FitLinearModel(const std::vector<FieldSquare>& squares, FieldBlocking blocking, const Progress& progress)
{
    LinearFit fit = StartFit(squares, blocking);
    const int n = fit.n;

    // The plots, square by square and row by row; the observations less
    // their mean, scaled to the unit (exactly: by a power of two).
    std::vector<int> treatments, lost;
    std::vector<double> observed;
    double mean = 0.0;
    for (int s = 0; s < fit.squares; ++s)
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                treatments.push_back(squares[s].layout.At(i, j));
                const bool isLost = squares[s].Lost(i, j);
                if (isLost)
                    lost.push_back(static_cast<int>(observed.size()));
                observed.push_back(isLost ? 0.0 : squares[s].sample.y(i, j));
                if (!isLost)
                    mean += observed.back();
            }
    const int plots = static_cast<int>(observed.size());
    const int observedCount = plots - fit.lost;
    mean /= observedCount;
    double largest = 0.0, largestObservation = 0.0;
    std::vector<bool> isLost(plots, false);
    for (const int a : lost)
        isLost[a] = true;
    for (int a = 0; a < plots; ++a)
        if (!isLost[a] && std::isfinite(observed[a] - mean)) {
            largest = std::max(largest, std::fabs(observed[a] - mean));
            largestObservation = std::max(largestObservation, std::fabs(observed[a]));
        }
    const int e = largest > 0.0 ? -std::ilogb(largest) : 0;
    fit.unitExponent = e;
    std::vector<double> y0(plots, 0.0);
    for (int a = 0; a < plots; ++a)
        if (!isLost[a])
            y0[a] = std::ldexp(observed[a] - mean, e);
    const auto squaresBack = [e](double x) { return std::ldexp(x, -2 * e); };
    const auto valuesBack = [e](double x) { return std::ldexp(x, -e); };

    const CompleteDesign design(n, fit.squares, fit.blocking, treatments);
    ObservedFit observedFit(design, lost, y0);
    const std::vector<ModelTerm> terms = PresentTerms(fit.squares);
    const unsigned all = Bits(terms);
    const int parameters = design.Rank(all);
    // The steps, each about one factorisation of the lost plots' system: the
    // full model, the model without each term, the leverages.
    ProgressSteps steps(progress, static_cast<double>(terms.size()) + 2.0);
    const ObservedFit::Model& full = observedFit.Of(all, true);
    steps.Step();
    if (full.rank < parameters) {
        // A level without data (a whole row or column lost): refused where
        // the treatments cannot all be estimated, else fitted without that
        // level by the dense factorisation, which drops it as R's lm does.
        const unsigned blocks = all & ~CompleteDesign::Bit(ModelTerm::Treatments);
        if (full.rank - observedFit.Of(blocks).rank < n - 1)
            RefuseInestimable(true);
        return FitLinearModelDense(squares, blocking);
    }

    const int m = fit.lost;
    fit.errorDf = observedCount - parameters;
    fit.unit.ssError = full.rss;
    fit.unit.msError = full.rss / fit.errorDf;
    fit.ssError = squaresBack(fit.unit.ssError);
    fit.msError = squaresBack(fit.unit.msError);
    fit.totalDf = observedCount - 1;
    for (int a = 0; a < plots; ++a)
        fit.unit.ssTotal += y0[a] * y0[a];
    fit.ssTotal = squaresBack(fit.unit.ssTotal);
    double largestResidual = 0.0;
    for (int a = 0; a < plots; ++a)
        largestResidual = std::isnan(full.residual[a]) ? kNaN : std::max(largestResidual, std::fabs(full.residual[a]));
    const double rounding = RoundingOfOneResidual(std::ldexp(largestObservation, e), n, fit.squares, m);
    fit.errorVariance = largestResidual > rounding;

    // Type II: each term against the model of every term that neither is it
    // nor contains it (car::Anova(fit, type = 2) in R; Fox and Weisberg, An R
    // Companion to Applied Regression).
    for (const ModelTerm term : terms) {
        unsigned others = 0;
        for (const ModelTerm other : terms)
            if (other != term && !Contains(other, term, fit.squares, fit.blocking))
                others |= CompleteDesign::Bit(other);
        const ObservedFit::Model& without = observedFit.Of(others);
        steps.Step();
        const ObservedFit::Model& with = observedFit.Of(others | CompleteDesign::Bit(term));
        ModelSource source;
        source.term = term;
        source.df = with.rank - without.rank;
        const double ss = without.rss - with.rss;
        source.ss = squaresBack(ss);
        source.ms = squaresBack(ss / source.df);
        source.f = (ss / source.df) / fit.unit.msError;
        source.pValue = FUpperTail(source.f, source.df, fit.errorDf);
        if (term == ModelTerm::Treatments)
            fit.unit.ssTreatments = ss;
        fit.sources.push_back(source);
    }

    // The plots: observed ones with their fit and leverage, lost ones with
    // their estimate. The leverage of an observed plot a is
    //   H_aa + R_aL A^-1 R_La = H_aa + |L^-1 H_La|^2   (A = L L'),
    // H_aa = rank / N on the complete field. H is a constant plus a sum of
    // indicator parts (same square, same row, ...), so H_La is the sum of
    // one column per part, chosen by the plot's level of it: L^-1 of those
    // columns, once for each level that holds a lost plot, gives every
    // leverage at the cost of a sum of a few m-vectors per plot.
    Eigen::MatrixXd lostSystem;
    std::vector<double> leverage(plots, design.Leverage(all));
    if (m > 0) {
        lostSystem = observedFit.LostSystem(all);
        const CompleteDesign::Parts parts = design.PartsOf(all);
        std::vector<std::vector<int>> column(parts.parts.size()); // by level; -1 where no plot is lost
        int columns = 1;
        for (std::size_t k = 0; k < parts.parts.size(); ++k) {
            column[k].assign(parts.parts[k].levels, -1);
            for (const int l : lost)
                if (column[k][parts.parts[k].level[l]] < 0)
                    column[k][parts.parts[k].level[l]] = columns++;
        }
        Eigen::MatrixXd g = Eigen::MatrixXd::Zero(m, columns);
        g.col(0).setConstant(parts.constant);
        for (std::size_t k = 0; k < parts.parts.size(); ++k)
            for (int l = 0; l < m; ++l) {
                const int level = parts.parts[k].level[lost[l]];
                g(l, column[k][level]) = parts.parts[k].weight;
            }
        const Eigen::MatrixXd v = full.system->matrixL().solve(g);
        Eigen::VectorXd h(m);
        for (int a = 0; a < plots; ++a) {
            if (isLost[a])
                continue;
            h = v.col(0);
            for (std::size_t k = 0; k < parts.parts.size(); ++k) {
                const int c = column[k][parts.parts[k].level[a]];
                if (c >= 0)
                    h += v.col(c);
            }
            leverage[a] += h.squaredNorm();
        }
    }
    steps.Step();
    int lostIndex = 0;
    for (int s = 0, a = 0; s < fit.squares; ++s)
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j, ++a) {
                FittedPlot p{s + 1, i, j, treatments[a], isLost[a]};
                if (p.lost) {
                    p.fitted = mean + valuesBack(full.estimate(lostIndex++));
                    p.observed = p.residual = p.leverage = kNaN;
                } else {
                    p.observed = observed[a];
                    p.fitted = mean + valuesBack(y0[a] - full.residual[a]);
                    p.residual = p.observed - p.fitted;
                    p.leverage = leverage[a];
                }
                fit.plots.push_back(p);
            }

    // The least-squares means: with the lost plots filled by their
    // estimates the field is complete and its fit the same, so each mean is
    // the filled field's treatment mean (Searle, Speed and Milliken,
    // "Population marginal means in the linear model", 1980: on a complete
    // balanced field the marginal mean of a treatment is its plain mean).
    // As a linear function of the observations it is w_t' y with
    //   w_t = c_t,O - R_OL u_t,   u_t = A^-1 c_t,L,
    // c_t the treatment's indicator over S n; so, with q_t = R_LO c_t,O and
    // R_LO R_OL = A - A^2,
    //   w_t' w_s = c_t,O' c_s,O - q_t' u_s - u_t' q_s + u_t' (A - A^2) u_s.
    const double replicates = static_cast<double>(fit.squares) * n;
    std::vector<double> filledTotal(n + 1, 0.0);
    std::vector<int> observedOf(n + 1, 0);
    lostIndex = 0;
    for (int a = 0; a < plots; ++a) {
        filledTotal[treatments[a]] += isLost[a] ? full.estimate(lostIndex++) : y0[a];
        observedOf[treatments[a]] += isLost[a] ? 0 : 1;
    }
    Eigen::MatrixXd weights = Eigen::MatrixXd::Zero(n, n);
    for (int t = 1; t <= n; ++t)
        weights(t - 1, t - 1) = observedOf[t] / (replicates * replicates);
    if (m > 0) {
        Eigen::MatrixXd lostIndicator = Eigen::MatrixXd::Zero(m, n); // c_t,L
        Eigen::MatrixXd q(m, n);                                      // R_LO c_t,O
        for (int k = 0; k < m; ++k)
            lostIndicator(k, treatments[lost[k]] - 1) = 1.0 / replicates;
        for (int t = 1; t <= n; ++t) {
            std::vector<double> indicator(plots, 0.0);
            for (int a = 0; a < plots; ++a)
                if (!isLost[a] && treatments[a] == t)
                    indicator[a] = 1.0 / replicates;
            const std::vector<double> h = design.Fit(all, indicator);
            for (int k = 0; k < m; ++k)
                q(k, t - 1) = -h[lost[k]];
        }
        const Eigen::MatrixXd u = full.system->solve(lostIndicator);
        const Eigen::MatrixXd au = lostSystem * u;
        weights += -q.transpose() * u - u.transpose() * q + u.transpose() * (au - lostSystem * au);
    }
    for (int t = 2; t <= n; ++t)
        fit.treatmentsDiffer = fit.treatmentsDiffer ||
                               !(std::fabs(filledTotal[t] - filledTotal[1]) / replicates <= rounding); // NaN: differ
    const Eigen::MatrixXd unitCovariance = fit.unit.msError * weights;
    for (int t = 1; t <= n; ++t)
        fit.means.push_back({mean + valuesBack(filledTotal[t] / replicates),
                             valuesBack(std::sqrt(unitCovariance(t - 1, t - 1)))});
    progress.ThrowIfStopRequested();
    fit.unit.meanCovariance.assign(unitCovariance.data(), unitCovariance.data() + unitCovariance.size());
    for (const double c : fit.unit.meanCovariance)
        fit.meanCovariance.push_back(squaresBack(c));
    progress.Report(1.0);
    return fit;
}

// In the unit scale, where no scale of the data over- or underflows, and
// back.
std::vector<TukeyComparison> LeastSquaresComparisons(const LinearFit& fit, double alpha)
{
    const int e = fit.unitExponent;
    const auto covariance = [&fit](int a, int b) { return fit.unit.meanCovariance[(a - 1) * fit.n + (b - 1)]; };
    std::vector<double> means, differenceSe;
    for (const LeastSquaresMean& mean : fit.means)
        means.push_back(std::ldexp(mean.mean, e));
    for (int a = 1; a <= fit.n; ++a)
        for (int b = a + 1; b <= fit.n; ++b)
            differenceSe.push_back(std::sqrt(covariance(a, a) + covariance(b, b) - 2.0 * covariance(a, b)));
    std::vector<TukeyComparison> comparisons = TukeyKramer(means, differenceSe, fit.errorDf, alpha);
    for (TukeyComparison& c : comparisons) {
        c.difference = std::ldexp(c.difference, -e);
        c.lower = std::ldexp(c.lower, -e);
        c.upper = std::ldexp(c.upper, -e);
    }
    return comparisons;
}

} // namespace ls
