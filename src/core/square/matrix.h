#pragma once

#include <vector>

namespace ls {

// A table of doubles addressed (column, row), both counted from 1.
// Reading outside the table gives 0.0 and writing there is ignored, so callers
// may treat a short table as one padded with zeros.
class Matrix {
public:
    Matrix() = default;
    Matrix(int columns, int rows) { Resize(columns, rows); }

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }

    double At(int column, int row) const
    {
        if (column < 1 || column > columns_ || row < 1 || row > rows_)
            return 0.0;
        return cells_[Index(column, row)];
    }

    void Set(int column, int row, double value)
    {
        if (column < 1 || column > columns_ || row < 1 || row > rows_)
            return;
        cells_[Index(column, row)] = value;
    }

    // Keeps the values of the columns and rows that remain; new cells are 0.
    void Resize(int columns, int rows);

    // Column-major storage: column c occupies [(c-1)*Rows(), c*Rows()).
    const double* Data() const { return cells_.data(); }
    double* Data() { return cells_.data(); }

    friend bool operator==(const Matrix&, const Matrix&) = default;

private:
    std::size_t Index(int column, int row) const
    {
        return static_cast<std::size_t>(column - 1) * rows_ + (row - 1);
    }

    int columns_ = 0;
    int rows_ = 0;
    std::vector<double> cells_;
};

} // namespace ls
