#pragma once

#include "core/linear_model/linear_model.h"

#include <Eigen/Dense>

#include <cstddef>
#include <memory>
#include <vector>

namespace ls {

// The treatments' adjusted F of the field for any layout of its plots, the
// observations and the lost plots staying where they are: the statistic of
// the randomization test, worked out without refitting.
//
// Let y0 be the observations of the complete field with 0 at the m lost
// plots, E the N x m selection of the lost plots, and R = I - H the residual
// projector of the complete design. The complete design is orthogonal
// (squares, rows, columns and treatments meet in proportion), so
//   H = H_B + H_T,  (H_B y)_a = mean + square, row and column deviations at a,
//                   (H_T y)_a = T_t(a) / (S n) - G / N,
// both closed forms of means. Filling the lost plots with the values z that
// minimise the complete residual sum of squares gives the fit of the
// observed plots (Yates 1933; the estimates make the residuals at the lost
// plots vanish), so the observed-data residual sum of squares is
//   RSS = min_z (y0 + E z)' R (y0 + E z) = y0' R y0 - r_M' (R_MM)^-1 r_M,
// with r = R y0, r_M = E' r and R_MM = E' R E, an m x m matrix. Of these only
// the treatment parts depend on the layout:
//   y0' R y0 = y0' R_B y0 - (sum_t T_t^2 / (S n) - G^2 / N),
//   r_M      = (R_B y0)_M - (H_T y0)_M,
//   R_MM     = (R_B)_MM - (H_T)_MM, (H_T)_ab = [t(a) = t(b)] / (S n) - 1 / N,
// where R_B = I - H_B. The blocks-only fit RSS0 (the same formula with R_B)
// does not depend on the layout at all; the treatments' adjusted sum of
// squares is RSS0 - RSS, with n - 1 degrees of freedom, against RSS on the
// error degrees of freedom. Per layout: the treatment totals (O(N)) and one
// m x m solve.
class AdjustedTreatmentF {
public:
    AdjustedTreatmentF(const std::vector<FieldSquare>& squares, FieldBlocking blocking);

    // treatments[k] is the treatment (1 .. n) of plot k, square by square
    // and row by row. NaN for a layout under which the treatments cannot be
    // estimated from the plots observed.
    double operator()(const int* treatments);

    // The lost plots (m), and the bytes of the scratch space that each copy
    // keeps for its m x m solve; what does not depend on the layout is
    // shared by every copy, read-only, so copies for more threads cost only
    // this.
    int LostPlots() const { return static_cast<int>(fixed_->lost.size()); }
    std::size_t ScratchBytes() const;

private:
    // Worked out once from the observations, the same for every layout.
    struct Fixed {
        int n = 0, squares = 0, plots = 0;
        int errorDf = 0;
        std::vector<double> y0;
        std::vector<int> lost;              // the plots lost, in plot order
        double blockResidualSquares = 0.0;  // y0' R_B y0
        double blocksOnlyRss = 0.0;         // RSS0
        Eigen::VectorXd blockResidualAtLost; // (R_B y0)_M
        Eigen::MatrixXd blockResidualLost;   // (R_B)_MM
    };
    std::shared_ptr<const Fixed> fixed_;
    // Scratch, kept between calls.
    std::vector<double> totals_;
    Eigen::VectorXd r_;
    Eigen::MatrixXd system_;
    Eigen::LDLT<Eigen::MatrixXd> solver_;
};

} // namespace ls
