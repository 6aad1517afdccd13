/*
 * Works out the least-squares projector of a model on a field without lost plots, using only sums
 * over squares, rows, columns and treatments, so no design matrix is built. Fit applies the
 * projector to data, Hat gives one entry of it and PartsOf splits it into indicator parts: three
 * forms of one sum, so a change to a term in one must be made in the others and in Rank. All of
 * them number plots through PlaceOf and ask HasSquares whether the squares' part belongs. Nothing
 * changes after construction, so calls may come in any order.
 */
#include "core/linear_model/complete_design.h"

namespace ls::linear_model_detail {

// The treatments must come in plot order, one for each of the squares * n * n plots, with values 1
// to n; they index arrays later and are not checked here.
CompleteDesign::CompleteDesign(int n, int squares, FieldBlocking blocking, std::vector<int> treatments)
    : n_(n), squares_(squares), plots_(squares * n * n), blocking_(blocking), treatment_(std::move(treatments))
{
}

bool CompleteDesign::HasSquares(unsigned terms) const
{
    // Only nested lines bring the squares in: shared lines have the same effect in every square,
    // so they cannot express a difference between squares.
    const bool rows = (terms & Bit(ModelTerm::Rows)) && blocking_.rows == Blocking::Within;
    const bool columns = (terms & Bit(ModelTerm::Columns)) && blocking_.columns == Blocking::Within;
    return (terms & Bit(ModelTerm::Squares)) || rows || columns;
}

// With n = 4, two squares, rows nested, columns shared and all terms: 1 + 1 + 2 * 3 + 3 + 3 = 14
// of 32 plots.
int CompleteDesign::Rank(unsigned terms) const
{
    int rank = 1;
    if (HasSquares(terms))
        rank += squares_ - 1;
    // Nested lines lose one degree of freedom in each square, to that square's mean, which
    // HasSquares has already counted.
    const auto lines = [&](ModelTerm term, Blocking b) {
        if (terms & Bit(term))
            rank += b == Blocking::Within ? squares_ * (n_ - 1) : n_ - 1;
    };
    lines(ModelTerm::Rows, blocking_.rows);
    lines(ModelTerm::Columns, blocking_.columns);
    if (terms & Bit(ModelTerm::Treatments))
        rank += n_ - 1;
    return rank;
}

// The mean, then each part as the means of its levels less the means of
// what contains them: squares less the mean, rows nested in a square less
// the square's mean, shared rows less the mean, treatments less the mean.
std::vector<double> CompleteDesign::Fit(unsigned terms, const std::vector<double>& y) const
{
    const int s = squares_, n = n_;
    double grand = 0.0;
    // Treatments count from 1, so entry 0 of their totals stays unused.
    std::vector<double> square(s, 0.0), rowWithin(s * n, 0.0), columnWithin(s * n, 0.0), rowShared(n, 0.0),
        columnShared(n, 0.0), treatment(n + 1, 0.0);
    for (int a = 0; a < plots_; ++a) {
        const Place p = PlaceOf(a);
        const double v = y[a];
        grand += v;
        square[p.square] += v;
        rowWithin[p.square * n + p.row] += v;
        columnWithin[p.square * n + p.column] += v;
        rowShared[p.row] += v;
        columnShared[p.column] += v;
        treatment[treatment_[a]] += v;
    }
    const double g = grand / plots_;
    const bool squares = HasSquares(terms);
    const bool rows = terms & Bit(ModelTerm::Rows), columns = terms & Bit(ModelTerm::Columns);
    const bool treatments = terms & Bit(ModelTerm::Treatments);
    std::vector<double> fit(plots_);
    for (int a = 0; a < plots_; ++a) {
        const Place p = PlaceOf(a);
        const double m = square[p.square] / (n * n);
        // The square's mean m stands for g + (m - g), the mean and the squares' part together.
        double f = squares ? m : g;
        const auto line = [&](Blocking b, const std::vector<double>& within, const std::vector<double>& shared,
                              int index) {
            return b == Blocking::Within ? within[p.square * n + index] / n - m : shared[index] / (s * n) - g;
        };
        if (rows)
            f += line(blocking_.rows, rowWithin, rowShared, p.row);
        if (columns)
            f += line(blocking_.columns, columnWithin, columnShared, p.column);
        // The divisor relies on each treatment standing n times in every square, as in a Latin
        // square.
        if (treatments)
            f += treatment[treatment_[a]] / (s * n) - g;
        fit[a] = f;
    }
    return fit;
}

double CompleteDesign::Hat(unsigned terms, int a, int b) const
{
    const Place p = PlaceOf(a), q = PlaceOf(b);
    const double all = plots_;
    const double n = n_;
    const bool sameSquare = p.square == q.square;
    double h = 1.0 / all;
    if (HasSquares(terms))
        h += (sameSquare ? 1.0 / (n * n) : 0.0) - 1.0 / all;
    const auto line = [&](ModelTerm term, Blocking blocking, bool sameLine) {
        if (!(terms & Bit(term)))
            return 0.0;
        // Plots of different squares share no nested line, so this part is 0 between them.
        if (blocking == Blocking::Within)
            return sameSquare ? (sameLine ? 1.0 / n : 0.0) - 1.0 / (n * n) : 0.0;
        return (sameLine ? 1.0 / (squares_ * n) : 0.0) - 1.0 / all;
    };
    h += line(ModelTerm::Rows, blocking_.rows, p.row == q.row);
    h += line(ModelTerm::Columns, blocking_.columns, p.column == q.column);
    if (terms & Bit(ModelTerm::Treatments))
        h += (treatment_[a] == treatment_[b] ? 1.0 / (squares_ * n) : 0.0) - 1.0 / all;
    return h;
}

// The same sum as Hat, term by term: the mean 1 / N; the squares
// [same square] / n^2 - 1 / N; rows nested in squares [same row of the same
// square] / n - [same square] / n^2; shared rows [same row] / (S n) - 1 / N;
// the columns alike; treatments [same treatment] / (S n) - 1 / N.
CompleteDesign::Parts CompleteDesign::PartsOf(unsigned terms) const
{
    const int n = n_, s = squares_;
    const double all = plots_;
    Parts parts;
    // Gathers the -1 / N of each part taken less the grand mean, so it can end below zero.
    parts.constant = 1.0 / all;
    const auto add = [&](int levels, double weight, auto level) {
        Part part;
        part.levels = levels;
        part.weight = weight;
        part.level.resize(plots_);
        for (int a = 0; a < plots_; ++a)
            part.level[a] = level(a);
        parts.parts.push_back(std::move(part));
    };
    const auto squareOf = [this](int a) { return PlaceOf(a).square; };
    if (HasSquares(terms)) {
        add(s, 1.0 / (n * n), squareOf);
        parts.constant -= 1.0 / all;
    }
    const auto lines = [&](ModelTerm term, Blocking blocking, auto index) {
        if (!(terms & Bit(term)))
            return;
        if (blocking == Blocking::Within) {
            // Numbers nested lines across the field: with n = 4, row 2 of square 1 (from 0) is
            // level 6.
            add(s * n, 1.0 / n, [&](int a) { return PlaceOf(a).square * n + index(a); });
            // A separate squares part for each nested factor; the repeats are not merged, and
            // their weights add up in the sum.
            add(s, -1.0 / (n * n), squareOf);
        } else {
            add(n, 1.0 / (s * n), index);
            parts.constant -= 1.0 / all;
        }
    };
    lines(ModelTerm::Rows, blocking_.rows, [this](int a) { return PlaceOf(a).row; });
    lines(ModelTerm::Columns, blocking_.columns, [this](int a) { return PlaceOf(a).column; });
    if (terms & Bit(ModelTerm::Treatments)) {
        add(n + 1, 1.0 / (s * n), [this](int a) { return treatment_[a]; });
        parts.constant -= 1.0 / all;
    }
    return parts;
}

} // namespace ls::linear_model_detail
