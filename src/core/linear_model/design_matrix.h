#pragma once

#include "core/linear_model/linear_model.h"

#include <Eigen/Dense>

#include <array>
#include <limits>
#include <vector>

namespace ls::linear_model_detail {

constexpr std::array<ModelTerm, 4> kTerms{ModelTerm::Squares, ModelTerm::Rows, ModelTerm::Columns,
                                          ModelTerm::Treatments};

// Where a plot stands: square, row, column (from 0) and treatment (from 1).
struct Plot {
    int square = 0, row = 0, column = 0, treatment = 1;
};

// The columns of the model in dummy coding: the intercept, then each term's
// indicators with its first level left out (rows and columns nested in a
// square leave out the first of each square). Full rank on a complete design.
class DesignColumns {
public:
    DesignColumns(int n, int squares, FieldBlocking blocking);

    int Count() const { return end_.back(); }
    int Begin(ModelTerm term) const { return end_[Index(term)]; }
    int End(ModelTerm term) const { return end_[Index(term) + 1]; }
    // Sets the plot's row of the design, x of Count() entries.
    void Fill(const Plot& plot, Eigen::Ref<Eigen::RowVectorXd, 0, Eigen::InnerStride<>> x) const;
    // Whether `outer` contains `inner`, as rows nested in squares contain
    // the squares: type II adjusts a term for every other term but those.
    bool Contains(ModelTerm outer, ModelTerm inner) const;

private:
    static int Index(ModelTerm term) { return static_cast<int>(term); }
    int LevelColumn(ModelTerm term, int level) const { return level == 0 ? -1 : Begin(term) + level - 1; }

    int n_, squares_;
    FieldBlocking blocking_;
    std::array<int, 5> end_{}; // end_[0] = 1 (the intercept); term k spans end_[k] .. end_[k + 1]
};

// What rounding may leave of an exact 0 in one residual, for observations
// whose largest (in size) is `largest`: as for a complete square (each
// observation within half a unit in its last place, each mean of some
// lines of plots within a few units of the sizes it sums; Higham, Accuracy
// and Stability of Numerical Algorithms, 2nd ed., 2002, section 4.2), with
// the lost plots' system adding its own. A fit whose every residual is
// within it has no error variance; the one rule of both fits, and of the
// comparisons that take their error.
inline double RoundingOfOneResidual(double largest, int n, int squares, int lost)
{
    return 8.0 * (static_cast<double>(squares) * n + lost + 1) * std::numeric_limits<double>::epsilon() * largest;
}

// Refuses more lost plots than the error can take.
void CheckLostPlots(int lost, int n, int squares, FieldBlocking blocking);
// A fit of the squares not yet fitted: its size, count, blocking (one square
// has only one) and lost plots, refused when the error cannot take them.
LinearFit StartFit(const std::vector<FieldSquare>& squares, FieldBlocking blocking);
// Refuses a fit whose effects cannot all be estimated: the treatments' (or
// else the rows' and columns').
[[noreturn]] void RefuseInestimable(bool treatments);

// The fit as one dense QR of the whole field (what FitLinearModel did
// before it used the structure of the design): the same figures, at a cost
// cubic in the number of plots. For tests and benchmarks.
LinearFit FitLinearModelDense(const std::vector<FieldSquare>& squares, FieldBlocking blocking);

} // namespace ls::linear_model_detail
