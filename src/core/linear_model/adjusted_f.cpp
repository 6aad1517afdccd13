#include "core/linear_model/adjusted_f.h"

#include <cmath>
#include <limits>

namespace ls {

namespace {

// Where each plot stands, square by square and row by row.
struct Place {
    int square, row, column;
};

Place PlaceOf(int plot, int n) { return {plot / (n * n), plot / n % n, plot % n}; }

// The complete design's blocks: what the squares, the rows and the columns
// (nested or shared) fit, in closed form.
class Blocks {
public:
    Blocks(int n, int squares, FieldBlocking blocking) : n_(n), s_(squares), blocking_(blocking) {}

    // H_B[a, b]: the sum of the projectors of the mean, the squares, the
    // rows and the columns, each an average over the plots a shares a level
    // with.
    double Hat(int a, int b) const
    {
        const Place p = PlaceOf(a, n_), q = PlaceOf(b, n_);
        const double all = static_cast<double>(s_) * n_ * n_;
        const bool square = p.square == q.square;
        const double squares = (square ? 1.0 / (n_ * n_) : 0.0) - 1.0 / all;
        return 1.0 / all + squares + Line(blocking_.rows, square, p.row == q.row) +
               Line(blocking_.columns, square, p.column == q.column);
    }

    // H_B y at every plot, from the means.
    std::vector<double> Fit(const std::vector<double>& y) const
    {
        const int plots = s_ * n_ * n_;
        double grand = 0.0;
        std::vector<double> square(s_, 0.0), rowWithin(s_ * n_, 0.0), columnWithin(s_ * n_, 0.0),
            rowShared(n_, 0.0), columnShared(n_, 0.0);
        for (int a = 0; a < plots; ++a) {
            const Place p = PlaceOf(a, n_);
            grand += y[a];
            square[p.square] += y[a];
            rowWithin[p.square * n_ + p.row] += y[a];
            columnWithin[p.square * n_ + p.column] += y[a];
            rowShared[p.row] += y[a];
            columnShared[p.column] += y[a];
        }
        std::vector<double> fit(plots);
        const double g = grand / plots;
        for (int a = 0; a < plots; ++a) {
            const Place p = PlaceOf(a, n_);
            const double m = square[p.square] / (n_ * n_);
            const auto line = [&](Blocking b, const std::vector<double>& within, const std::vector<double>& shared,
                                  int index) {
                return b == Blocking::Within ? within[p.square * n_ + index] / n_ - m
                                             : shared[index] / (s_ * n_) - g;
            };
            fit[a] = m + line(blocking_.rows, rowWithin, rowShared, p.row) +
                     line(blocking_.columns, columnWithin, columnShared, p.column);
        }
        return fit;
    }

private:
    // A row (or column) projector entry: nested, the average over the line
    // of the square less the square's; shared, over the line in every
    // square less the grand mean.
    double Line(Blocking b, bool sameSquare, bool sameLine) const
    {
        if (b == Blocking::Within)
            return sameSquare ? (sameLine ? 1.0 / n_ : 0.0) - 1.0 / (n_ * n_) : 0.0;
        return (sameLine ? 1.0 / (s_ * n_) : 0.0) - 1.0 / (static_cast<double>(s_) * n_ * n_);
    }

    int n_, s_;
    FieldBlocking blocking_;
};

} // namespace

AdjustedTreatmentF::AdjustedTreatmentF(const std::vector<FieldSquare>& squares, FieldBlocking blocking)
{
    auto fixed = std::make_shared<Fixed>();
    Fixed& f = *fixed;
    f.n = squares.front().Size();
    f.squares = static_cast<int>(squares.size());
    f.plots = f.squares * f.n * f.n;
    const int n = f.n;
    if (f.squares < 2)
        blocking = {};
    f.errorDf = CompleteErrorDf(n, f.squares, blocking) - LostCount(squares);
    // Centred on the observed mean, so no large value rides through the sums.
    double mean = 0.0;
    int observed = 0;
    for (int a = 0; a < f.plots; ++a) {
        const Place p = PlaceOf(a, n);
        const FieldSquare& square = squares[p.square];
        if (square.Lost(p.row + 1, p.column + 1)) {
            f.lost.push_back(a);
        } else {
            mean += square.sample.y(p.row + 1, p.column + 1);
            ++observed;
        }
    }
    mean /= observed;
    f.y0.assign(f.plots, 0.0);
    for (int a = 0; a < f.plots; ++a) {
        const Place p = PlaceOf(a, n);
        if (!squares[p.square].Lost(p.row + 1, p.column + 1))
            f.y0[a] = squares[p.square].sample.y(p.row + 1, p.column + 1) - mean;
    }

    const Blocks blocks(n, f.squares, blocking);
    const std::vector<double> fit = blocks.Fit(f.y0);
    for (int a = 0; a < f.plots; ++a)
        f.blockResidualSquares += f.y0[a] * (f.y0[a] - fit[a]);
    const int m = static_cast<int>(f.lost.size());
    f.blockResidualAtLost.resize(m);
    f.blockResidualLost.resize(m, m);
    for (int k = 0; k < m; ++k) {
        f.blockResidualAtLost(k) = f.y0[f.lost[k]] - fit[f.lost[k]];
        for (int l = 0; l < m; ++l)
            f.blockResidualLost(k, l) = (k == l ? 1.0 : 0.0) - blocks.Hat(f.lost[k], f.lost[l]);
    }
    f.blocksOnlyRss = f.blockResidualSquares;
    if (m > 0)
        f.blocksOnlyRss -= f.blockResidualAtLost.dot(f.blockResidualLost.ldlt().solve(f.blockResidualAtLost));
    fixed_ = std::move(fixed);
    totals_.assign(static_cast<std::size_t>(n) + 1, 0.0);
    r_.resize(m);
    // Sized once, and the solver set up on it: a copy of the scorer (one per
    // thread) then copies a solver whose state is defined.
    system_ = Eigen::MatrixXd::Identity(m, m);
    solver_.compute(system_);
}

std::size_t AdjustedTreatmentF::ScratchBytes() const
{
    // The system and the solver's factor, m x m each, and the vectors.
    const std::size_t m = fixed_->lost.size();
    return (2 * m * m + 4 * m + totals_.size()) * sizeof(double);
}

double AdjustedTreatmentF::operator()(const int* treatments)
{
    const Fixed& f = *fixed_;
    const int n = f.n;
    std::fill(totals_.begin(), totals_.end(), 0.0);
    for (int a = 0; a < f.plots; ++a)
        totals_[treatments[a]] += f.y0[a];
    const double replicates = static_cast<double>(f.squares) * n;
    const double grand = [&] {
        double g = 0.0;
        for (int t = 1; t <= n; ++t)
            g += totals_[t];
        return g;
    }();
    double treatmentSquares = 0.0;
    for (int t = 1; t <= n; ++t)
        treatmentSquares += totals_[t] * totals_[t];
    const double all = static_cast<double>(f.plots);
    double rss = f.blockResidualSquares - (treatmentSquares / replicates - grand * grand / all);

    const int m = static_cast<int>(f.lost.size());
    if (m > 0) {
        for (int k = 0; k < m; ++k) {
            const int tk = treatments[f.lost[k]];
            r_(k) = f.blockResidualAtLost(k) - (totals_[tk] / replicates - grand / all);
            for (int l = 0; l < m; ++l)
                system_(k, l) = f.blockResidualLost(k, l) -
                                ((tk == treatments[f.lost[l]] ? 1.0 / replicates : 0.0) - 1.0 / all);
        }
        solver_.compute(system_);
        // Singular: some treatment's plots are all lost, or confounded with
        // blocks, under this layout.
        const double smallest = solver_.vectorD().minCoeff();
        if (solver_.info() != Eigen::Success || !(smallest > 1e-10))
            return std::numeric_limits<double>::quiet_NaN();
        rss -= r_.dot(solver_.solve(r_));
    }
    const double adjusted = f.blocksOnlyRss - rss;
    return (adjusted / (n - 1)) / (rss / f.errorDf);
}

} // namespace ls
