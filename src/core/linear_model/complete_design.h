#pragma once

#include "core/linear_model/linear_model.h"

#include <vector>

namespace ls::linear_model_detail {

// The complete field of `squares` n x n squares, plot a = (s n + i) n + j
// (square, row, column from 0), with the treatment of every plot. The
// complete design is orthogonal: squares, rows, columns (nested in the
// squares or shared by them) and treatments meet in proportion, so the
// projector onto any model of them is a sum of closed forms of means, and
// the fit of the field costs one pass over its plots.
class CompleteDesign {
public:
    // The terms of a model as a set of bits.
    static constexpr unsigned Bit(ModelTerm term) { return 1u << static_cast<unsigned>(term); }

    CompleteDesign(int n, int squares, FieldBlocking blocking, std::vector<int> treatments);

    int Plots() const { return plots_; }
    int Treatment(int plot) const { return treatment_[plot]; }
    // The rank of the model on the complete field: the intercept and each
    // term's degrees of freedom.
    int Rank(unsigned terms) const;
    // H y, the model's fit of y (one value per plot).
    std::vector<double> Fit(unsigned terms, const std::vector<double>& y) const;
    // H[a][b], the projector's entry.
    double Hat(unsigned terms, int a, int b) const;
    // The projector as a sum of indicator parts:
    //   H[a][b] = constant + sum_k weight_k [level_k(a) = level_k(b)],
    // one part for each factor the model's means are taken over.
    struct Part {
        std::vector<int> level; // of every plot
        int levels = 0;
        double weight = 0.0;
    };
    struct Parts {
        double constant = 0.0;
        std::vector<Part> parts;
    };
    Parts PartsOf(unsigned terms) const;
    // H[a][a], the same for every plot of the complete field.
    double Leverage(unsigned terms) const { return static_cast<double>(Rank(terms)) / plots_; }

private:
    struct Place {
        int square, row, column;
    };
    Place PlaceOf(int a) const { return {a / (n_ * n_), a / n_ % n_, a % n_}; }
    // Rows nested in the squares span the squares too: the squares' part is
    // in every model that has the squares or lines nested in them.
    bool HasSquares(unsigned terms) const;

    int n_, squares_, plots_;
    FieldBlocking blocking_;
    std::vector<int> treatment_; // 1 .. n
};

} // namespace ls::linear_model_detail
