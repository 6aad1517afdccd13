#pragma once

#include "core/text/language.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ls {

// Which treatment (1..n) each plot of an n x n square received. Rows and
// columns are counted from 1. A layout that exists is always a Latin square:
// every treatment once in each row and once in each column.
class TreatmentLayout {
public:
    TreatmentLayout() = default; // size 0, until a real layout is assigned

    // The square every table file implies: cell (i, j) carries treatment
    // ((i + j - 2) mod n) + 1.
    static TreatmentLayout Cyclic(int n);

    struct Checked;
    static Checked FromRows(const std::vector<std::vector<int>>& rows, Language language = Language::Spanish);

    int Size() const { return n_; }
    int At(int i, int j) const { return cells_[Index(i, j)]; }
    bool IsCyclic() const;

    std::vector<std::vector<int>> Rows() const;

    friend bool operator==(const TreatmentLayout&, const TreatmentLayout&) = default;

private:
    TreatmentLayout(int n, std::vector<int> cells) : n_(n), cells_(std::move(cells)) {}
    std::size_t Index(int i, int j) const { return static_cast<std::size_t>(i - 1) * n_ + (j - 1); }

    int n_ = 0;
    std::vector<int> cells_; // row-major
};

// Why a grid is not a Latin square, in the language asked for, naming the first row or
// column that breaks it (rows are checked before columns).
struct LayoutProblem {
    std::string message;
    int row = 0;    // the offending row, or 0
    int column = 0; // the offending column, or 0
};

// The grid lists the rows top to bottom, each left to right. Either the
// layout or the problem is set.
struct TreatmentLayout::Checked {
    std::optional<TreatmentLayout> layout;
    LayoutProblem problem;
};

// The cells (row, column, from 1) of an n x n grid that keep it from being a
// Latin square: a treatment outside 1..n, or one that repeats in its row or
// in its column. Empty exactly when FromRows accepts the grid.
std::vector<std::pair<int, int>> CellsBreakingTheSquare(const std::vector<std::vector<int>>& rows);

// "1" .. "n", the labels of treatments given as numbers.
std::vector<std::string> NumberLabels(int n);

} // namespace ls
